// The About window's "Version" text names the release the build makes: the major.minor of
// the version in project(), which the package, metainfo and manual page also carry.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

class tst_PlayerVersion : public QObject {
    Q_OBJECT

private slots:
    void aboutWindowNamesTheProjectVersion()
    {
        // The form data compiled into the program, as the About window loads it.
        QFile file(QStringLiteral(":/forms/Unit_about.json"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        QJsonParseError error;
        const QJsonObject form = QJsonDocument::fromJson(file.readAll(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));

        QStringList captions;
        for (const QJsonValue component : form.value(QLatin1String("components")).toArray()) {
            const QString caption = component[QLatin1String("properties")][QLatin1String("Caption")].toString();
            if (caption.startsWith(QLatin1String("Version ")))
                captions << caption;
        }
        QCOMPARE(captions.size(), qsizetype(1));
        const auto match = QRegularExpression(QStringLiteral("^Version (\\d+)\\.(\\d+) *$")).match(captions.first());
        QVERIFY2(match.hasMatch(), qPrintable(captions.first()));
        QCOMPARE(match.captured(1) + u'.' + match.captured(2), QStringLiteral(ORVANNE_MAJOR_MINOR));
    }
};

QTEST_APPLESS_MAIN(tst_PlayerVersion)
#include "tst_version.moc"

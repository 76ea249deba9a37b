// Qt's own texts follow the user's language: run with LANGUAGE and LANG set to German, the
// open dialog shows Qt's German words, which the application object loaded from Qt's
// translations.

#include "Poll.h"
#include "TOpenDialog.h"
#include "TestMain.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

class tst_ControlsTranslations : public QObject {
    Q_OBJECT

private slots:
    void openDialogInTheUsersLanguage()
    {
        QCOMPARE(QLocale().language(), QLocale::German);
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QVERIFY2(cancel != QLatin1String("Cancel"), "Qt's translations were not loaded (qt6-translations-l10n)");

        TOpenDialog dialog(nullptr);
        QString shown;
        testkit::when([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }, [&] {
            auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QPushButton* button = fileDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
            shown = button->text();
            button->click();
        });
        QVERIFY(!dialog.Execute());
        QCOMPARE(shown, cancel);
    }
};

ORVANNE_TEST_MAIN(tst_ControlsTranslations)
#include "tst_translations.moc"

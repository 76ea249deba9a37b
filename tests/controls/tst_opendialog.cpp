/*
 * Drives a TOpenDialog through the QFileDialog it shows, and checks its filter and
 * default-extension helpers on their own. Execute() returns only when the dialog closes, so a test
 * first hands its answer to whenShown(), which runs it from inside Execute(); the answer copies
 * what it sees into the test's locals and types a name or rejects the dialog. The checks on those
 * locals follow once Execute() has returned. The tests share one temporary folder, which
 * initTestCase() fills with empty files.
 */
#include "FileDialogInput.h"
#include "Poll.h"
#include "TOpenDialog.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace testkit;

namespace {

void touch(const QString& path)
{
    // WriteOnly creates the file, or empties one already there; the tests need only its name.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Selects the item of that name in a file dialog's list, once the list shows it.
bool select(QAbstractItemView* list, const QString& name)
{
    // A null list, or one whose folder has not been read yet, gives false, so a caller can poll
    // until the item appears. Rows are counted under rootIndex(), the folder on show, not at the
    // top of the model.
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex item = model->index(row, 0, list->rootIndex());
        if (item.data().toString() == name) {
            list->selectionModel()->select(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

// Runs answer on the dialog as soon as Execute() shows it.
void whenShown(std::function<void(QFileDialog*)> answer)
{
    // Has to be called before Execute(), which blocks. The closure holds its own copy of answer
    // because this function has returned by the time the dialog is there.
    when([] { return shownFileDialog() != nullptr; }, [answer] { answer(shownFileDialog()); });
}

} // namespace

class TestOpenDialog : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // The dialog set up as the player window's form data does.
    void setUpLikePlayer(TOpenDialog& dialog)
    {
        // Upper case, while tone.wav is in lower case: a typed "tone" finds it only through a
        // look-up that ignores the extension's case. The file name set next is no file in the
        // folder, just the text the name box opens with.
        dialog.setDefaultExt(QStringLiteral("WAV"));
        dialog.setFileName(QStringLiteral("Open multimedia File"));
        dialog.setFilter(QStringLiteral("AVI files|*.avi|WAV files|*.wav|MIDI files|*.mid"));
        dialog.setOptions(TOpenDialog::ofReadOnly | TOpenDialog::ofHideReadOnly | TOpenDialog::ofFileMustExist);
        dialog.setInitialDir(dir.path());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // both.wav and both.WAV are two files only on a case-sensitive file system, which the
        // "same case wins" rows rely on.
        for (const char* name : {"tone.wav", "clip.avi", "song.mid", "notes.txt", "both.wav", "both.WAV"})
            touch(path(QLatin1String(name)));
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("player") << "AVI files|*.avi|WAV files|*.wav|MIDI files|*.mid"
                                << QStringList{"AVI files (*.avi)", "WAV files (*.wav)", "MIDI files (*.mid)"};
        // Semicolons between patterns become the spaces that Qt's name filters use.
        QTest::newRow("several patterns") << "Media|*.avi;*.wav" << QStringList{"Media (*.avi *.wav)"};
        // Three pieces make one pair of caption and pattern, with the caption "Broken" left over
        // and dropped.
        QTest::newRow("odd piece ignored") << "All|*.*|Broken" << QStringList{"All (*.*)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(TOpenDialog::nameFilters(filter), expected);
    }

    void defaultExt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("result");
        // There is no tone.WAV, so the file that differs only in its extension's case is taken.
        QTest::newRow("other case of the extension") << "tone" << "WAV" << "tone.wav";
        QTest::newRow("same case wins") << "both" << "WAV" << "both.WAV";
        QTest::newRow("same case wins, lower") << "both" << "wav" << "both.wav";
        // tone.wav exists, but only the extension may differ in case, so "Tone" matches nothing
        // and gets the extension as given.
        QTest::newRow("name itself is case-sensitive") << "Tone" << "WAV" << "Tone.WAV";
        QTest::newRow("nothing there") << "missing" << "WAV" << "missing.WAV";
    }
    void defaultExt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, ext);
        QFETCH(QString, result);
        QCOMPARE(TOpenDialog::withDefaultExt(path(typed), ext), path(result));
    }

    // What the dialog shows when it opens, then a name typed and accepted.
    void execute_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen"); // empty: refused
        QTest::newRow("default extension, other case") << "tone" << "tone.wav";
        QTest::newRow("name with extension") << "clip.avi" << "clip.avi";
        QTest::newRow("outside the filter") << "notes.txt" << "notes.txt";
        // The name already has an extension, so it is taken literally: tone.WAV is not there, and
        // tone.wav does not stand in for it.
        QTest::newRow("literal extension in other case") << "tone.WAV" << "";
        QTest::newRow("missing file") << "missing" << "";
    }
    void execute()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        TOpenDialog dialog(nullptr);
        setUpLikePlayer(dialog);

        // Filled by the answer and checked after Execute(): a failing QCOMPARE inside the lambda
        // would return from the lambda alone and leave the dialog open.
        QString initialName, initialFilter, title;
        QStringList filters;
        bool sameDialog = false;
        bool warned = false;
        bool stayedOpen = false;
        whenShown([&](QFileDialog* shown) {
            sameDialog = dialog.dialog() == shown;
            initialName = nameBox(shown)->text();
            initialFilter = shown->selectedNameFilter();
            filters = shown->nameFilters();
            title = shown->windowTitle();
            if (!chosen.isEmpty()) {
                enterInNameBox(shown, typed);
                return;
            }
            // A refused name: a warning box over the dialog, which stays open.
            QTimer::singleShot(0, shown, [&, shown] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                warned = box != nullptr;
                if (box)
                    box->button(QMessageBox::Ok)->click();
                // One more turn of the event loop, after the box has closed. The dialog is
                // rejected even if no box came, so that Execute() returns and the test fails on
                // warned instead of hanging.
                QTimer::singleShot(0, shown, [&, shown] {
                    stayedOpen = shown->isVisible();
                    shown->reject();
                });
            });
            // The timer has to be queued before this call, because the warning box holds it up
            // until the box is closed; the timer fires while the box is showing.
            enterInNameBox(shown, typed);
        });
        const bool result = dialog.Execute();
        QCOMPARE(initialName, QStringLiteral("Open multimedia File"));
        QCOMPARE(initialFilter, QStringLiteral("AVI files (*.avi)"));
        QCOMPARE(filters.size(), 3);
        QVERIFY(!title.isEmpty());
        QVERIFY(sameDialog);
        // The Qt dialog is there only during Execute(): dialog() was the one on show while the
        // answer ran, and is null now.
        QVERIFY(!dialog.dialog());
        if (chosen.isEmpty()) {
            QVERIFY(warned);
            QVERIFY(stayedOpen);
            QVERIFY(!result);
            QCOMPARE(dialog.FileName(), QStringLiteral("Open multimedia File"));
        } else {
            QVERIFY(result);
            QCOMPARE(dialog.FileName(), path(chosen));
        }
    }

    // A name without extension that names a file as it stands still gets the default
    // extension, whether or not the dialog has selected that file in its list by then
    // (QFileDialog would take the selection over the name box).
    void defaultExtOverListSelection_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("typed (typing may select it)") << false;
        QTest::newRow("selected in the list, then typed") << true;
    }
    void defaultExtOverListSelection()
    {
        QFETCH(bool, selected);
        // The file exists without an extension, so "plain" taken as it stands would be accepted. A
        // refusal that names plain.WAV, which does not exist, shows that the extension was added.
        touch(path(QStringLiteral("plain")));
        TOpenDialog dialog(nullptr);
        setUpLikePlayer(dialog);
        // Without a filter the list can show "plain", which none of the player's patterns matches.
        dialog.setFilter(QString());
        QString refusal;
        QStringList selectedBefore;
        whenShown([&](QFileDialog* shown) {
            if (selected) {
                // As typing selects a file of the list once the dialog has read the folder.
                auto* list = shown->findChild<QAbstractItemView*>(QStringLiteral("listView"));
                waitFor([&] { return select(list, QStringLiteral("plain")); }, 5000);
                // Shows that the selection was in force before the name was typed; without it this
                // row would test no more than the other one.
                selectedBefore = shown->selectedFiles();
            }
            QTimer::singleShot(0, shown, [&, shown] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    refusal = box->text();
                    box->button(QMessageBox::Ok)->click();
                }
                QTimer::singleShot(0, shown, [shown] { shown->reject(); });
            });
            enterInNameBox(shown, path(QStringLiteral("plain")));
        });
        QVERIFY(!dialog.Execute());
        if (selected)
            QCOMPARE(selectedBefore, QStringList{path(QStringLiteral("plain"))});
        QVERIFY2(refusal.contains(QLatin1String("plain.WAV")), qPrintable(refusal));
    }

    // Cancel changes nothing; after a choice the next run starts in that folder with the
    // FileName given, here none.
    void cancelAndRerun()
    {
        TOpenDialog dialog(nullptr);
        setUpLikePlayer(dialog);
        whenShown([](QFileDialog* shown) { shown->reject(); });
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialog.FileName(), QStringLiteral("Open multimedia File"));

        whenShown([](QFileDialog* shown) { enterInNameBox(shown, QStringLiteral("song.mid")); });
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.FileName(), path(QStringLiteral("song.mid")));

        // With the name and the initial folder both cleared, the folder seen in the third run has
        // to come from the file chosen in the second.
        dialog.setFileName(QString());
        dialog.setInitialDir(QString());
        QString name, folder;
        whenShown([&](QFileDialog* shown) {
            name = nameBox(shown)->text();
            folder = shown->directory().absolutePath();
            shown->reject();
        });
        QVERIFY(!dialog.Execute());
        QCOMPARE(name, QString());
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
    }
};

ORVANNE_TEST_MAIN(TestOpenDialog)
#include "tst_opendialog.moc"

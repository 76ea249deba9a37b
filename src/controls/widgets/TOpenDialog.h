#pragma once

#include <QObject>
#include <QStringList>

class QFileDialog;
class QWidget;

// The file-open dialog, Qt's own (not the desktop's) and application-modal.
//
// Filter is "description|pattern|description|pattern..." (patterns joined by ";"), and
// FilterIndex (1-based) picks the entry selected every time the dialog opens: the entry the
// user chose last time is not kept. FileName is the
// text of the name box when it opens and the full path chosen after Execute() returns
// true. A name typed without an extension gets DefaultExt, matched without regard to case
// against the files there ("tone" finds tone.wav for DefaultExt "WAV"); names typed with
// an extension are taken as typed. With ofFileMustExist a name that does not exist is
// refused with a warning and the dialog stays open. Title empty: the dialog's own title.
// Qt's dialog has no read-only box and picks one file: ofReadOnly, ofHideReadOnly,
// ofAllowMultiSelect and the options about the Windows dialog's look are kept, to no effect.
class TOpenDialog : public QObject {
    Q_OBJECT

public:
    enum TOpenOption {
        ofReadOnly = 1 << 0,
        ofOverwritePrompt = 1 << 1,
        ofHideReadOnly = 1 << 2,
        ofNoChangeDir = 1 << 3,
        ofShowHelp = 1 << 4,
        ofNoValidate = 1 << 5,
        ofAllowMultiSelect = 1 << 6,
        ofExtensionDifferent = 1 << 7,
        ofPathMustExist = 1 << 8,
        ofFileMustExist = 1 << 9,
        ofCreatePrompt = 1 << 10,
        ofShareAware = 1 << 11,
        ofNoReadOnlyReturn = 1 << 12,
        ofNoTestFileCreate = 1 << 13,
        ofNoNetworkButton = 1 << 14,
        ofNoLongNames = 1 << 15,
        ofOldStyleDialog = 1 << 16,
        ofNoDereferenceLinks = 1 << 17,
        ofEnableIncludeNotify = 1 << 18,
        ofEnableSizing = 1 << 19,
        ofDontAddToRecent = 1 << 20,
        ofForceShowHidden = 1 << 21,
    };
    Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
    Q_FLAG(TOpenOptions)

    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE setDefaultExt)
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE setFilterIndex)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE setInitialDir)
    Q_PROPERTY(TOpenOptions Options READ Options WRITE setOptions)
    Q_PROPERTY(QString Title READ Title WRITE setTitle)

    Q_INVOKABLE explicit TOpenDialog(QWidget* parent);
    ~TOpenDialog() override;

    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& ext) { m_defaultExt = ext; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    QString InitialDir() const { return m_initialDir; }
    void setInitialDir(const QString& dir) { m_initialDir = dir; }
    TOpenOptions Options() const { return m_options; }
    void setOptions(TOpenOptions options) { m_options = options; }
    QString Title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // Runs the dialog; true when the user chose a file, which FileName then holds.
    bool Execute();
    // The dialog while Execute() runs, null otherwise.
    QFileDialog* dialog() const { return m_dialog; }

    // Filter text to Qt's name filters: "AVI files|*.avi" -> "AVI files (*.avi)".
    static QStringList nameFilters(const QString& filter);
    // path + "." + ext, or the existing file whose name differs from that only in the
    // case of the extension.
    static QString withDefaultExt(const QString& path, const QString& ext);

private:
    QString m_defaultExt;
    QString m_fileName;
    QString m_filter;
    int m_filterIndex = 1;
    QString m_initialDir;
    TOpenOptions m_options = TOpenOptions(ofHideReadOnly | ofEnableSizing);
    QString m_title;
    QString m_lastDir; // where the last choice was made; the next run starts there
    QFileDialog* m_dialog = nullptr; // set while Execute() runs
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenDialog::TOpenOptions)

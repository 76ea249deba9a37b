/*
 * Runs a modal file-open dialog and keeps its settings and last result between runs. Execute()
 * builds a fresh dialog on the stack, fills it from the stored properties, and copies the choice
 * back only when the user accepts. The dialog subclass hooks accept() to complete a typed name
 * through withDefaultExt() before Qt validates it.
 */
#include "TOpenDialog.h"

#include "Exception.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// QFileDialog appends a default suffix exactly as written, and Linux names are
// case-sensitive, so "tone" + "WAV" would miss tone.wav. This dialog resolves the
// completed name against the directory before Qt's own checks run.
class OpenFileDialog : public QFileDialog {
public:
    OpenFileDialog(QWidget* parent, QString defaultExt)
        : QFileDialog(parent)
        , m_defaultExt(std::move(defaultExt))
    {
    }

    void accept() override
    {
        // This is the object name of the name box inside Qt's own dialog, which Execute() forces
        // by turning the native one off. If the box is not found, the name goes to Qt as typed.
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit && !m_defaultExt.isEmpty()) {
            const QString name = completed(edit->text());
            if (name != edit->text()) {
                // QFileDialog takes a file selected in its list over the name box, and
                // whether typing selected one depends on how far it has read the folder:
                // the completed name alone must count.
                forgetListSelection();
                edit->setText(name);
            }
        }
        QFileDialog::accept();
    }

private:
    void forgetListSelection()
    {
        for (const char* view : {"listView", "treeView"})
            if (auto* v = findChild<QAbstractItemView*>(QLatin1String(view)); v && v->selectionModel())
                v->selectionModel()->clearSelection();
    }

    QString completed(const QString& typed) const
    {
        // Without a slash lastIndexOf() gives -1, so the whole text is the name. For "snd/tone"
        // the name is "tone".
        const QString name = typed.mid(typed.lastIndexOf(u'/') + 1);
        if (name.isEmpty() || name.contains(u'.') || name.contains(u'"'))
            return typed;
        const QString path = QDir(directory()).absoluteFilePath(typed);
        // A folder's name must stay as it is, so that accepting it opens the folder instead of
        // looking for a file.
        if (QFileInfo(path).isDir())
            return typed;
        const QString found = TOpenDialog::withDefaultExt(path, m_defaultExt);
        // Only the last part is replaced, keeping a typed directory as written: "snd/tone" becomes
        // "snd/tone.wav" when that file is there.
        return typed.left(typed.size() - name.size()) + QFileInfo(found).fileName();
    }

    QString m_defaultExt;
};

} // namespace

TOpenDialog::TOpenDialog(QWidget* parent)
    : QObject(parent)
{
}

TOpenDialog::~TOpenDialog() = default;

QStringList TOpenDialog::nameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // Parts are read in pairs, so a last description without a pattern is dropped. An empty filter
    // splits into one empty part and yields an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        result.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified()));
    }
    return result;
}

QString TOpenDialog::withDefaultExt(const QString& path, const QString& ext)
{
    // An exact match wins over one that differs in case, and spares reading the directory.
    const QString exact = path + u'.' + ext;
    if (ext.isEmpty() || QFileInfo::exists(exact))
        return exact;
    const QFileInfo info(exact);
    const QString wanted = info.fileName();
    // The base keeps its dot: "tone.WAV" less three characters is "tone.". It is compared with
    // regard to case, the extension without, and the equal length keeps "tone.old.wav" out. If
    // several entries fit, the first in name order is taken.
    const QString base = wanted.left(wanted.size() - ext.size());
    const auto entries = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.size() == wanted.size() && entry.startsWith(base)
            && entry.endsWith(ext, Qt::CaseInsensitive))
            return info.dir().filePath(entry);
    return exact;
}

bool TOpenDialog::Execute()
{
    // exec() below runs a nested event loop, from which Execute() could be called again while the
    // first dialog is still open.
    if (m_dialog)
        throw Exception(QStringLiteral("The open dialog is already shown"));

    QWidget* owner = QApplication::activeWindow();
    if (!owner)
        if (auto* w = qobject_cast<QWidget*>(parent()))
            owner = w->window();

    OpenFileDialog dialog(owner, m_defaultExt);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(m_options.testFlag(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontResolveSymlinks, m_options.testFlag(ofNoDereferenceLinks));
    if (m_options.testFlag(ofForceShowHidden))
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (!m_title.isEmpty())
        dialog.setWindowTitle(m_title);

    const QStringList filters = nameFilters(m_filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1 and the list from 0; an index outside the list, such as 0,
        // falls back to the first filter.
        dialog.selectNameFilter(filters.value(m_filterIndex - 1, filters.first()));
    }

    // Start where a path in FileName points, else InitialDir, else where the last
    // choice was made, else the current directory.
    const QFileInfo given(m_fileName);
    QString startDir;
    if (m_fileName.contains(u'/'))
        startDir = given.absolutePath();
    else if (!m_initialDir.isEmpty())
        startDir = m_initialDir;
    else if (!m_lastDir.isEmpty())
        startDir = m_lastDir;
    else
        startDir = QDir::currentPath();
    dialog.setDirectory(startDir);
    dialog.selectFile(given.fileName());

    dialog.setWindowModality(Qt::ApplicationModal);
    // The pointer refers to a local object, so it is cleared as soon as exec() returns, before
    // either way out.
    m_dialog = &dialog;
    const bool chosen = dialog.exec() == QDialog::Accepted;
    m_dialog = nullptr;
    if (!chosen)
        return false;

    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    // FileName now holds a full path, so the next run starts in its folder, even ahead of
    // InitialDir. The remembered folder counts only once FileName is set to something without a
    // slash and InitialDir is empty.
    m_fileName = files.first();
    m_lastDir = QFileInfo(m_fileName).absolutePath();
    return true;
}

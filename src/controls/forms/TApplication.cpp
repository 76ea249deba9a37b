/*
 * Ties the program's life to its main form and gives errors one way out. The constructor installs
 * the hooks before any form exists; a form's creation event then fills m_mainForm, which Run
 * needs, so a form must be created first. Errors from guarded handlers come through the sink and
 * escaped exceptions through notify, and both end in ShowException.
 */
#include "TApplication.h"

#include "Accessibility.h"
#include "CloseRequests.h"
#include "ErrorSink.h"
#include "FormCreatedEvent.h"
#include "MediaProcess.h"
#include "Exception.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

QString applicationTitleFromPath(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // Cuts at the first period, so "/opt/MyApp.v2.bin" gives "MyApp" and finally "Myapp"; a name
    // that starts with a period gives an empty title.
    const auto dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString errorBoxText(const QString& message)
{
    // Letters and digits sort after the period, so "Disk full" becomes "Disk full."; a message
    // ending in "!" or ")" stays as it is.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_mediaProcess(std::make_unique<media::MediaProcess>())
    , m_title(applicationTitleFromPath(applicationFilePath()))
{
    // Only the main form ends the program; a hidden About form must not keep it alive
    // nor closing a secondary form end it.
    setQuitOnLastWindowClosed(false);
    if (m_qtTranslations.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTranslations);
    accessibility::install();
    // Looks the form up at each call, since none exists yet; the result is null once the form is
    // gone.
    m_closeRequests = std::make_unique<MainFormCloseRequests>([this] { return static_cast<QWidget*>(m_mainForm.data()); });
    installNativeEventFilter(m_closeRequests.get());
    setErrorSink([this](const QString& message, const ErrorOffer& offer) { ShowException(message, offer); });
}

TApplication::~TApplication()
{
    // Popped one by one because a vector's own destruction promises no order.
    while (!m_forms.empty())
        m_forms.pop_back();
    setErrorSink({}); // after the forms: their handlers may still report while they go
}

TApplication* TApplication::instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

bool TApplication::event(QEvent* event)
{
    if (event->type() != FormCreatedEvent::eventType())
        return QApplication::event(event);
    // The QPointer clears itself when its form is destroyed, so a form created after that would
    // take the role.
    if (!m_mainForm) {
        m_mainForm = static_cast<FormCreatedEvent*>(event)->form();
        connect(m_mainForm.data(), &TForm::closed, this, &TApplication::Terminate);
    }
    return true;
}

void TApplication::Run()
{
    // With no main form, nothing here would end the loop.
    if (!m_mainForm)
        return;
    m_mainForm->show();
    // Behind a file open asked for at start, which runs first once the form is on screen.
    m_mainForm->whenOnScreen([this] { StartupDone(); });
    exec();
}

void TApplication::PrepareMediaNow()
{
    m_mediaProcess->prepareNow();
}

void TApplication::StartupDone()
{
    m_mediaProcess->startupDone();
}

void TApplication::Terminate()
{
    quit();
}

void TApplication::ShowException(const QString& message, const ErrorOffer& offer)
{
    const QString text = errorBoxText(message);
    // The replacement gets the text only; the offer is dropped.
    if (OnException) {
        OnException(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, m_title, text, QMessageBox::Ok);
    QPushButton* offered = offer.label.isEmpty() ? nullptr : box.addButton(offer.label, QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // Guarded, so an action that fails is reported in a box of its own.
    if (offered && box.clickedButton() == offered && offer.action)
        runGuarded(offer.action);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& error) {
        ShowException(error.message(), error.offer());
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    }
    return false;
}

#pragma once

#include "TForm.h"

#include <QApplication>
#include <QPointer>
#include <QTranslator>

#include <functional>
#include <memory>
#include <vector>

class MainFormCloseRequests;
namespace media {
class MediaProcess;
}

// The default title: the executable's file name without its directory, cut at its first
// period, the first letter as it stands and every later letter lower case.
QString applicationTitleFromPath(const QString& executablePath);

// The text of the error box for an error message: a period is appended when the message's
// last UTF-16 code unit sorts after '.'.
QString errorBoxText(const QString& message);

// The application object: owns the forms made by CreateForm, runs the message loop, and
// turns whatever an event handler throws into an error box, after which the program goes
// on. The first form created becomes the main form; closing it ends the loop. It is the
// class library's error sink (ErrorSink.h), makes the controls known to screen readers
// (Accessibility.h) and shows Qt's own texts (the file dialog's, the boxes' buttons) in the
// user's language when Qt's translations are installed.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override; // destroys the forms, the last created first

    // The running application object; null when the QApplication is not a TApplication.
    static TApplication* instance();

    const QString& Title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // When set, receives the error box's text in place of the box (tests use it).
    std::function<void(const QString& message)> OnException;

    // Creates a form owned by the application; reference is set before the call returns.
    template <class T>
    void CreateForm(T*& reference)
    {
        auto form = std::make_unique<T>(nullptr);
        reference = form.get();
        m_forms.push_back(std::move(form));
    }

    TForm* MainForm() const { return m_mainForm; }
    // Shows the main form and runs the message loop until the main form is closed.
    void Run();
    // A file opens at start: the media framework gets ready beside the window's own
    // start-up instead of once the window is up.
    void PrepareMediaNow();
    // The start-up's own work is done: background work that would slow it may begin
    // (loading the media framework's plug-ins). Run() calls it once a file open asked for
    // at start has run.
    void StartupDone();
    void Terminate(); // ends the running loop

    // Shows message in the error box (captioned Title, period rule applied), with a button
    // for the offer, if any, whose action runs once the box has closed. For errors that
    // arrive outside any handler, e.g. from media running in the background.
    void ShowException(const QString& message, const ErrorOffer& offer = {});

    // Last net for exceptions escaping an event; handlers bound by form data never get
    // here because their binding catches first (throwing through Qt's frames is unsafe).
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override; // the first TForm created becomes the main form

private:
    std::unique_ptr<media::MediaProcess> m_mediaProcess; // first in, last out
    QString m_title;
    QTranslator m_qtTranslations;
    QPointer<TForm> m_mainForm;
    std::unique_ptr<MainFormCloseRequests> m_closeRequests;
    std::vector<std::unique_ptr<TForm>> m_forms;
};

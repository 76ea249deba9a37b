/*
 * Answers a request for help or version text without a display; otherwise reads the arguments,
 * creates both windows and runs the event loop.
 */
#include "CommandLine.h"
#include "TApplication.h"
#include "Unit_about.h"
#include "Unit_v.h"

int main(int argc, char* argv[])
{
    // Set before the branch below, because readCommandLine prints it for --version.
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANNE_VERSION));
    if (asksForText(argc, argv)) {
        QCoreApplication textOnly(argc, argv); // no window, so no display needed
        return readCommandLine(textOnly.arguments()).exitCode.value_or(0);
    }
    TApplication Application(argc, argv);
    const CommandLine commandLine = readCommandLine(Application.arguments());
    // An unknown option or an http: argument ends here with 2, before either form exists.
    if (commandLine.exitCode)
        return *commandLine.exitCode;
    if (!commandLine.file.isEmpty())
        Application.PrepareMediaNow();
    Application.setDesktopFileName(QStringLiteral(ORVANNE_APP_ID));
    Application.setWindowIcon(QIcon(QStringLiteral(":/forms/images/MAINICON.png")));
    Application.CreateForm(Form1);
    Application.CreateForm(Form2);
    // Needs Form1 created above; the file opens later, from the event loop.
    if (!commandLine.file.isEmpty())
        Form1->OpenMediaFileLater(commandLine.file);
    Application.Run();
}

#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cstdio>
#include <string_view>

namespace {

constexpr int kUsageError = 2;

void printErr(const QString& text)
{
    std::fputs(qPrintable(text), stderr);
}

// A URI of another scheme (http:, smb:, data:, ...) that names no local file: the player
// opens local files only, and fetches nothing.
bool isOtherUri(const QString& argument)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(argument).hasMatch() && !argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
        && !QFileInfo::exists(argument);
}

// A file:// URI stands for its path; anything else is taken as a path, "#" and all.
QString pathOf(const QString& argument)
{
    const QString path = argument.startsWith(QLatin1String("file:")) ? QUrl(argument).toLocalFile() : argument;
    return path.isEmpty() ? argument : QFileInfo(path).absoluteFilePath();
}

} // namespace

bool asksForText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            return false; // what follows is a file's name
        if (argument == "-h" || argument == "--help" || argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Orvanne Multimedia Player: plays AVI video, WAV audio, MIDI music and\n"
                       "whatever else the installed GStreamer plug-ins open."));
    // Qt's own help option would also offer --help-all, which it can only answer by ending
    // the process from inside the parser, past the application object's clean-up.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The media file to open, a path or a file:// URI."),
                                 QStringLiteral("[file]"));
    // Asked for text, the program gives it even beside an option it does not know: read
    // before the window's application object, the arguments still hold Qt's own.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return {QString(), 0};
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(QCoreApplication::applicationVersion()));
        return {QString(), 0};
    }
    if (!parsed) {
        printErr(QStringLiteral("%1: %2\n\n%3").arg(QCoreApplication::applicationName(), parser.errorText(), parser.helpText()));
        return {QString(), kUsageError};
    }

    QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return {};
    const QString first = files.takeFirst();
    if (isOtherUri(first)) {
        printErr(QStringLiteral("%1: %2 is not a local file; give a path or a file:// URI\n")
                     .arg(QCoreApplication::applicationName(), first));
        return {QString(), kUsageError};
    }
    if (!files.isEmpty())
        printErr(QStringLiteral("%1: one file at a time; opening %2, ignoring %3\n")
                     .arg(QCoreApplication::applicationName(), first, files.join(QLatin1String(", "))));
    return {pathOf(first), std::nullopt};
}

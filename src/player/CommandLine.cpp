#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int kUsageError = 2;

void printErr(const QString& text)
{
    std::fputs(qPrintable(text), stderr);
}

// A file:// URI stands for its path; anything else is taken as a path, "#" and all.
QString pathOf(const QString& argument)
{
    const QString path = argument.startsWith(QLatin1String("file:")) ? QUrl(argument).toLocalFile() : argument;
    return path.isEmpty() ? argument : QFileInfo(path).absoluteFilePath();
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Orvanne Multimedia Player: plays AVI video, WAV audio, MIDI music and\n"
                       "whatever else the installed GStreamer plug-ins open."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The media file to open, a path or a file:// URI."),
                                 QStringLiteral("[file]"));
    if (!parser.parse(arguments)) {
        printErr(QStringLiteral("%1: %2\n\n%3").arg(QCoreApplication::applicationName(), parser.errorText(), parser.helpText()));
        return {QString(), kUsageError};
    }
    parser.process(arguments); // --help, --help-all and --version print and end the program here

    QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return {};
    const QString first = files.takeFirst();
    if (!files.isEmpty())
        printErr(QStringLiteral("%1: one file at a time; opening %2, ignoring %3\n")
                     .arg(QCoreApplication::applicationName(), first, files.join(QLatin1String(", "))));
    return {pathOf(first), std::nullopt};
}

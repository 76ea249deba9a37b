/*
 * Writes a message to standard error behind the application's name.
 */
#include "SessionLog.h"

#include <QCoreApplication>

#include <cstdio>

void sayOnStderr(const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
}

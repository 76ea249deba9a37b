#pragma once

#include <QString>

// One line on standard error, after the program's name: the session's news never opens
// the error box.
void sayOnStderr(const QString& text);

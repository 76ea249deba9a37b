#pragma once

#include <QString>

class QDropEvent;

// What a form takes from a drag: the first dragged item, when it is a local file, as a copy
// (a file manager also offers a move, which would make it delete what was dragged). Text, a
// web link or a drag without a copy action is refused, so the cursor shows it cannot drop.
// Accepts or ignores event (enter, move or drop) and returns the file's path; empty when refused.
QString takeFileDrop(QDropEvent* event);

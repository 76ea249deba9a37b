#pragma once

// The X server's own screen saver, held off through its screen-saver extension on the
// connection Qt draws with. Where Qt does not draw on X11, or the server lacks the
// extension, it cannot be held: suspend returns false and nothing is sent.
namespace x11saver {

bool suspend();
void resume();

} // namespace x11saver

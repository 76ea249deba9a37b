#pragma once

class QString;

namespace media {

// What is refused before the framework sees a file, each time with a MediaError in words:
// a path that is no regular file (the framework would block for good on a named pipe and
// fail late on other special files), a MIDI or WAV file whose structure its parser cannot
// play (MidiCheck.h, WavCheck.h), and a VOC file cut inside its header, on which the
// framework's demuxer spins. Decided by content; a file that cannot be read is left
// to the framework.
void checkBeforeOpen(const QString& path);

} // namespace media

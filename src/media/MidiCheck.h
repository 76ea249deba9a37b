#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace media {

// Whether a file's first bytes are those of a Standard MIDI File: decided by content, as
// the framework's type finding does, never by the file's name.
bool startsLikeMidi(std::span<const unsigned char> head);

// What in this Standard MIDI File GStreamer 1.22's midiparse cannot play, in words for the
// user; empty when nothing. midiparse loops for good in its streaming thread on several
// faults (a system status byte 0xF1-0xF6 or 0xF8-0xFE in a track, a number longer than
// four bytes, a meta event cut by its track's end, stray bytes after the last chunk, SMPTE
// time, a header shorter than six bytes) and fails on others without saying which; this
// walk refuses all of them, so the parser only ever sees a file it plays through.
//
// Walks the header, every chunk (each must lie whole in the file) and every event of the
// tracks the header declares, in full, also past an end-of-track event, as midiparse does.
std::string midiFault(std::span<const unsigned char> file);

} // namespace media

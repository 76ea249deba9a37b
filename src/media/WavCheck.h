#pragma once

#include <span>
#include <string>

namespace media {

// Whether a file's first bytes are those of a RIFF WAVE file (by content, not by name).
bool startsLikeWav(std::span<const unsigned char> head);

// What in the chunks before a WAV file's sound keeps GStreamer's wavparse from playing it,
// in words for the user; empty when nothing, and when the data chunk lies beyond `head`
// (what was read of the file) so that this cannot tell. wavparse and decodebin race to
// report these faults, and one of them may even preroll as empty media: deciding here gives
// the same, specific message every time. The data itself is not checked: a file cut inside
// its sound plays what it has.
std::string wavFault(std::span<const unsigned char> head, bool wholeFile);

} // namespace media

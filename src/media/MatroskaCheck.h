#pragma once

#include <string>

class QFile;

namespace media {

// What in a Matroska or WebM file's segment GStreamer's matroskademux cannot survive, in
// words for the user; empty when nothing, and for files of any other kind. Walks the
// segment's elements as the demuxer does, into clusters and over the rest by their sizes.
//
// A segment holds one track list (Tracks). Given a second, matroskademux updates its tracks
// from it, and when it names a track the demuxer did not take from the first, it fails an
// assertion that aborts the whole program: a file with two is refused.
std::string matroskaFault(QFile& file);

} // namespace media

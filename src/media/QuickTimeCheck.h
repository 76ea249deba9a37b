#pragma once

#include <string>

class QFile;

namespace media {

// What in a QuickTime or MP4 file's movie box GStreamer's qtdemux cannot survive, in words
// for the user; empty when nothing, and for files of any other kind. Read from where the
// boxes say, never the whole file: the movie box alone, up to a bound.
//
// Uncompressed sound ('twos', 'sowt', 'raw ') whose sample description gives no channels
// and a sample size under one byte makes qtdemux divide by zero while it reads the movie
// box: the whole program dies of a floating-point exception.
//
// A movie fragment ('moof') before the movie box, in a file that ends with a fragment random
// access offset ('mfro'), makes qtdemux read that fragment over and over with a core busy:
// the open would spin until its bound.
std::string quickTimeFault(QFile& file);

} // namespace media

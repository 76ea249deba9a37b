#pragma once

#include "GstPtr.h"

namespace media {

// Pass-through elements at the head of the picture and sound chains (Pipeline.h), where
// decoded streams first appear, before any conversion. Each fails a stream whose format
// the converters behind it cannot survive or should not attempt, with an error that names
// what the stream claims.

// The largest decoded picture the player converts and shows: 8192 x 8192 pixels, twice
// the area of 8K video. One such frame is 256 MiB once converted for the screen. A damaged
// header claiming 30000 x 30000 pixels would otherwise have every frame converted at
// 3.4 GiB, which takes seconds each and cannot be shown anyway.
inline constexpr long long kMaxPicturePixels = 8192LL * 8192LL;
gst::ObjectPtr<GstElement> makePictureBound();

// The most channels the framework's audio converter mixes: given more (a damaged header
// claiming 4097), or none, it fails an assertion and then crashes on the mixer it did not make.
inline constexpr int kMaxSoundChannels = 63;
gst::ObjectPtr<GstElement> makeSoundBound();

} // namespace media

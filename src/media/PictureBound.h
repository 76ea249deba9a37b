#pragma once

#include "GstPtr.h"

namespace media {

// The largest decoded picture the player converts and shows: 8192 x 8192 pixels, twice
// the area of 8K video. One such frame is 256 MiB once converted for the screen.
inline constexpr long long kMaxPicturePixels = 8192LL * 8192LL;

// A pass-through element at the head of the picture chain (Pipeline.h), where decoded
// pictures first appear, before any conversion. It fails the stream whose pictures are larger than
// kMaxPicturePixels with an error that names their size: a damaged header claiming
// 30000 x 30000 pixels would otherwise have every frame converted at 3.4 GiB, which takes
// seconds each and cannot be shown anyway.
gst::ObjectPtr<GstElement> makePictureBound();

} // namespace media

#pragma once

namespace media {

// Keeps the framework from plugging elements known to spin for good on any input they
// take, or to abort the program on a damaged file, so that such a file fails at once
// ("missing a plug-in") instead of holding the open for its whole bound and a core until
// the program ends, or ending it. Cheap; safe to call on every open.
void retireBrokenElements();

} // namespace media

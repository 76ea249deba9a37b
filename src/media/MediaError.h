#pragma once

#include <stdexcept>

namespace media {

// A failure of the media framework, carrying its own message.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace media

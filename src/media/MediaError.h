#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace media {

// What is said of a failure that came with no words of its own.
inline constexpr const char* kUnknownError = "Unknown error code";

// A plug-in the framework looked for and did not find: its name for people ("H.265 (Main
// Profile) decoder") and its request for the desktop's plug-in installer.
struct MissingPlugin {
    std::string description;
    std::string installerDetail;
};

// A failure of the media framework, carrying its own message and, when the failure came
// from plug-ins that are not installed, what they are.
class MediaError : public std::runtime_error {
public:
    explicit MediaError(const std::string& message, std::vector<MissingPlugin> missing = {})
        : std::runtime_error(message)
        , m_missing(std::move(missing))
    {
    }

    const std::vector<MissingPlugin>& missingPlugins() const noexcept { return m_missing; }

private:
    std::vector<MissingPlugin> m_missing;
};

} // namespace media

#pragma once

// The desktop's installer of GStreamer plug-ins, for what an open found missing.

#include "MediaError.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;

namespace media {

// Whether the desktop has GStreamer's plug-in installer helper (GST_INSTALL_PLUGINS_HELPER
// names another).
bool pluginInstallerPresent();

enum class InstallOutcome { Installed, NotFound, Aborted, Failed };

// Asks the installer for the plug-ins and returns at once. When it has ended, done runs on
// context's thread (not at all once context is gone) with the outcome and the framework's
// name for it; after an install the plug-in registry is brought up to date, so that the
// next open finds the new plug-ins. The installer's end is seen through GLib's default main
// context, which Qt's event loop runs on Linux.
void installPlugins(const std::vector<MissingPlugin>& plugins, QObject* context,
                    std::function<void(InstallOutcome outcome, const QString& name)> done);

} // namespace media

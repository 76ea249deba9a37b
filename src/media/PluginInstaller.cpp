/*
 * Hands the installer the detail strings of the missing plug-ins and turns its result into an
 * outcome for the caller. The request lives on the heap while the installer runs; its callback
 * takes the request back and passes it to finish, which a failed start reaches directly. finish
 * queues the caller's function on the context's thread.
 */
#include "PluginInstaller.h"

#include "GstPtr.h"

#include <gst/pbutils/pbutils.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

namespace media {

namespace {

struct InstallContextFree {
    void operator()(GstInstallPluginsContext* context) const { gst_install_plugins_context_free(context); }
};

// What waits for the installer; the installer's callback owns it.
struct InstallRequest {
    QPointer<QObject> context;
    std::function<void(InstallOutcome, const QString&)> done;
};

InstallOutcome outcomeOf(GstInstallPluginsReturn result)
{
    switch (result) {
    // A partial success counts as installed, so the registry is refreshed for the plug-ins that
    // did arrive.
    case GST_INSTALL_PLUGINS_SUCCESS:
    case GST_INSTALL_PLUGINS_PARTIAL_SUCCESS:
        return InstallOutcome::Installed;
    case GST_INSTALL_PLUGINS_NOT_FOUND:
        return InstallOutcome::NotFound;
    case GST_INSTALL_PLUGINS_USER_ABORT:
        return InstallOutcome::Aborted;
    default:
        return InstallOutcome::Failed;
    }
}

void finish(std::unique_ptr<InstallRequest> request, GstInstallPluginsReturn result)
{
    const InstallOutcome outcome = outcomeOf(result);
    // Done ahead of the context check, so the registry is refreshed even when nobody is left to
    // tell.
    if (outcome == InstallOutcome::Installed)
        gst_update_registry();
    if (!request->context)
        return;
    const QString name = QString::fromUtf8(gst_install_plugins_return_get_name(result));
    // Queued even when the start failed, so done never runs inside installPlugins on the caller's
    // stack.
    QMetaObject::invokeMethod(
        request->context.data(), [done = std::move(request->done), outcome, name] { done(outcome, name); },
        Qt::QueuedConnection);
}

void onInstallerEnded(GstInstallPluginsReturn result, gpointer data)
{
    finish(std::unique_ptr<InstallRequest>(static_cast<InstallRequest*>(data)), result);
}

} // namespace

bool pluginInstallerPresent()
{
    return gst_install_plugins_supported();
}

void installPlugins(const std::vector<MissingPlugin>& plugins, QObject* context,
                    std::function<void(InstallOutcome, const QString&)> done)
{
    std::vector<const gchar*> details;
    for (const MissingPlugin& plugin : plugins)
        details.push_back(plugin.installerDetail.c_str());
    // The array ends in a null pointer; its entries point into the strings of plugins, which must
    // stay unchanged during the call.
    details.push_back(nullptr);
    const std::unique_ptr<GstInstallPluginsContext, InstallContextFree> installContext(gst_install_plugins_context_new());
    auto request = std::make_unique<InstallRequest>(InstallRequest{context, std::move(done)});
    const GstInstallPluginsReturn started
        = gst_install_plugins_async(details.data(), installContext.get(), onInstallerEnded, request.get());
    if (started == GST_INSTALL_PLUGINS_STARTED_OK)
        request.release(); // the installer's callback owns it now
    else
        finish(std::move(request), started);
}

} // namespace media

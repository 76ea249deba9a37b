/*
 * Labels the program's sound for the desktop. tagAudioStreams() hooks a bin so that onSinkAdded()
 * describes each sink as it arrives, using the name nameApplication() gave GLib. That name is read
 * when a sink is added, so it has to be set before then.
 */
#include "DesktopIdentity.h"

#include "GstPtr.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <mutex>

namespace media {

namespace {

void onSinkAdded(GstBin*, GstElement* sink, gpointer)
{
    // Setting a property the sink lacks would only draw a GLib warning.
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "stream-properties"))
        return;
    const QByteArray icon = QGuiApplication::desktopFileName().toUtf8();
    gst::StructurePtr properties(gst_structure_new("properties", "media.role", G_TYPE_STRING, "video", nullptr));
    if (const char* name = g_get_application_name())
        gst_structure_set(properties.get(), "application.name", G_TYPE_STRING, name, nullptr);
    if (!icon.isEmpty())
        gst_structure_set(properties.get(), "application.icon_name", G_TYPE_STRING, icon.constData(), nullptr);
    g_object_set(sink, "stream-properties", properties.get(), nullptr); // copies it
}

} // namespace

void nameApplication()
{
    static std::once_flag named; // GLib warns when the name is set twice
    std::call_once(named, [] {
        if (QCoreApplication::instance())
            g_set_application_name(QCoreApplication::applicationName().toUtf8().constData());
    });
}

void tagAudioStreams(GstElement* autoAudioSink)
{
    // Only a bin has the "element-added" signal; any other element is left untagged.
    if (GST_IS_BIN(autoAudioSink))
        g_signal_connect(autoAudioSink, "element-added", G_CALLBACK(onSinkAdded), nullptr);
}

} // namespace media

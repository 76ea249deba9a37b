#include "Playbin.h"

#include "BrokenElements.h"
#include "DesktopIdentity.h"
#include "ErrorText.h"
#include "MediaError.h"
#include "MidiCheck.h"
#include "PictureBound.h"
#include "WavCheck.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <span>
#include <string>

namespace media {

namespace {

void requireRegularFile(const QString& path)
{
    namespace fs = std::filesystem;
    const QByteArray native = QFile::encodeName(path);
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(native.constData()), ec);
    const std::string quoted = "\"" + path.toStdString() + "\"";
    if (ec || !fs::exists(status))
        throw MediaError("Could not open file " + quoted + " for reading: no such file.");
    if (fs::is_directory(status))
        throw MediaError(quoted + " is a directory.");
    if (!fs::is_regular_file(status))
        throw MediaError(quoted + " is not a regular file.");
}

// Files are read whole for the checks below up to these sizes: a MIDI file is a few hundred
// KiB at most, and a WAV file's format lies in its first chunks.
constexpr qint64 kMidiReadLimit = 16 << 20;
constexpr qint64 kWavReadLimit = 1 << 20;

std::span<const unsigned char> bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())};
}

// ZX Spectrum AY music is decoded by libgme alone, which stops the whole program on an
// assertion for a damaged file instead of reporting it.
bool startsLikeAyMusic(const QByteArray& head)
{
    return head.startsWith("ZXAYEMUL");
}

// Faults the framework's parsers would loop on for good (MIDI) or report in a race between
// two elements (WAV), refused before the framework sees the file, in the checks' own words;
// and a kind of file whose only decoder may take the program down with it.
// Decided by content; a file that cannot be read is left to the framework to report.
void refuseBrokenStructure(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = file.peek(12);
    std::string fault;
    if (startsLikeAyMusic(head)) {
        fault = "\"" + path.toStdString() + "\" is ZX Spectrum AY music, which the player does not play: its decoder "
                "can stop the whole program on a damaged file.";
    } else if (startsLikeMidi(bytesOf(head))) {
        const QByteArray content = file.read(kMidiReadLimit + 1);
        if (content.size() > kMidiReadLimit)
            throw MediaError("\"" + path.toStdString() + "\" starts like a MIDI file but is larger than 16 MiB, more than any MIDI file holds.");
        fault = midiFault(bytesOf(content));
    } else if (startsLikeWav(bytesOf(head))) {
        const QByteArray content = file.read(kWavReadLimit + 1);
        fault = wavFault(bytesOf(content.left(kWavReadLimit)), content.size() <= kWavReadLimit);
    }
    if (!fault.empty())
        throw MediaError(fault);
}

void initFramework()
{
    GError* raw = nullptr;
    if (!gst_init_check(nullptr, nullptr, &raw)) {
        gst::ErrorPtr error(raw);
        throw MediaError(errorText(error.get()));
    }
    retireBrokenElements();
}

gst::CharPtr uriOf(const QString& path)
{
    GError* raw = nullptr;
    gst::CharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &raw));
    gst::ErrorPtr error(raw);
    if (!uri)
        throw MediaError(errorText(error.get()));
    return uri;
}

// Nothing here adjusts colour; playbin's software colour balance would only add converters
// to negotiate through, which made an open a third slower.
void withoutColourBalance(GstElement* playbin)
{
    GParamSpec* flagsProperty = g_object_class_find_property(G_OBJECT_GET_CLASS(playbin), "flags");
    if (!flagsProperty || !G_IS_PARAM_SPEC_FLAGS(flagsProperty))
        return;
    const GFlagsValue* balance = g_flags_get_value_by_nick(G_PARAM_SPEC_FLAGS(flagsProperty)->flags_class, "soft-colorbalance");
    if (!balance)
        return;
    guint flags = 0;
    g_object_get(playbin, "flags", &flags, nullptr);
    g_object_set(playbin, "flags", flags & ~balance->value, nullptr);
}

// libav's decoders hand out frames they still hold as references: GstVideoDecoder then
// copies each one into a fresh heap block to make it writable, a frame-sized malloc and
// free per frame. Decoding into libav's own memory makes that one copy go into a pooled
// buffer instead, which is reused.
void onElementSetup(GstElement*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
    if (name && g_str_has_prefix(name, "avdec_")
        && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "direct-rendering"))
        g_object_set(element, "direct-rendering", FALSE, nullptr);
}

} // namespace

bool Playbin::audioNegotiated() const
{
    gst::ObjectPtr<GstPad> pad(audioSink ? gst_element_get_static_pad(audioSink.get(), "sink") : nullptr);
    gst::CapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
    return caps != nullptr;
}

Playbin makePlaybin(const QString& path)
{
    requireRegularFile(path);
    refuseBrokenStructure(path);
    initFramework();
    gst::CharPtr uri = uriOf(path);
    Playbin playbin;
    playbin.pipeline = gst::adoptFloating(gst_element_factory_make("playbin", nullptr));
    playbin.audioSink = gst::adoptFloating(gst_element_factory_make("autoaudiosink", nullptr));
    if (!playbin.pipeline || !playbin.audioSink)
        throw MediaError("GStreamer's playbin or autoaudiosink is missing.");
    tagAudioStreams(playbin.audioSink.get());
    gst::ObjectPtr<GstElement> pictureBound = makePictureBound();
    g_object_set(playbin.pipeline.get(), "uri", uri.get(), "audio-sink", playbin.audioSink.get(), "video-filter",
                 pictureBound.get(), nullptr);
    withoutColourBalance(playbin.pipeline.get());
    g_signal_connect(playbin.pipeline.get(), "element-setup", G_CALLBACK(onElementSetup), nullptr);
    return playbin;
}

} // namespace media

#include "BusRelay.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace media {

struct BusRelay::Target {
    GstMessageType types;
    std::shared_ptr<Handler> handler;

    // Cleared before context goes away: a streaming thread of a pipeline left behind by a
    // bounded stop may still post, even after the relay is gone.
    std::mutex mutex;
    QObject* context;
    // Counts newEpoch() calls; a message is stamped with it as it is posted.
    std::shared_ptr<std::atomic<unsigned>> epoch = std::make_shared<std::atomic<unsigned>>(0);

    void relay(gst::MessagePtr message)
    {
        if (!(GST_MESSAGE_TYPE(message.get()) & types))
            return;
        std::shared_ptr<GstMessage> shared(std::move(message));
        std::lock_guard lock(mutex);
        if (!context)
            return;
        QMetaObject::invokeMethod(
            context,
            [handler = handler, shared, epoch = epoch, stamp = epoch->load()] { (*handler)(shared.get(), stamp == *epoch); },
            Qt::QueuedConnection);
    }

    void disconnect()
    {
        std::lock_guard lock(mutex);
        context = nullptr;
    }
};

namespace {

// Returning DROP hands the message's reference to the handler.
GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data)
{
    static_cast<BusRelay::Target*>(data)->relay(gst::MessagePtr(message));
    return GST_BUS_DROP;
}

void deleteTarget(gpointer data)
{
    delete static_cast<BusRelay::Target*>(data);
}

} // namespace

BusRelay::BusRelay(GstElement* pipeline, GstMessageType types, QObject* context, Handler handler)
    : bus_(gst_element_get_bus(pipeline))
{
    target_ = new Target{types, std::make_shared<Handler>(std::move(handler)), {}, context};
    gst_bus_set_sync_handler(bus_.get(), onMessage, target_, deleteTarget);
    // Whatever was posted before the handler existed still waits in the queue.
    while (gst::MessagePtr message{gst_bus_pop(bus_.get())})
        target_->relay(std::move(message));
}

void BusRelay::newEpoch()
{
    ++*target_->epoch;
}

BusRelay::~BusRelay()
{
    // The bus frees the target once no call of the handler is running any more.
    target_->disconnect();
    gst_bus_set_sync_handler(bus_.get(), nullptr, nullptr, nullptr);
}

} // namespace media

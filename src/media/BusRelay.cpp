#include "BusRelay.h"

#include <QMetaObject>
#include <QObject>

namespace media {

struct BusRelay::Target {
    GstMessageType types;
    QObject* context;
    std::shared_ptr<Handler> handler;

    void relay(gst::MessagePtr message) const
    {
        if (!(GST_MESSAGE_TYPE(message.get()) & types))
            return;
        std::shared_ptr<GstMessage> shared(std::move(message));
        QMetaObject::invokeMethod(
            context, [handler = handler, shared] { (*handler)(shared.get()); }, Qt::QueuedConnection);
    }
};

namespace {

// Returning DROP hands the message's reference to the handler.
GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data)
{
    static_cast<const BusRelay::Target*>(data)->relay(gst::MessagePtr(message));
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
    auto* target = new Target{types, context, std::make_shared<Handler>(std::move(handler))};
    gst_bus_set_sync_handler(bus_.get(), onMessage, target, deleteTarget);
    // Whatever was posted before the handler existed still waits in the queue.
    while (gst::MessagePtr message{gst_bus_pop(bus_.get())})
        target->relay(std::move(message));
}

BusRelay::~BusRelay()
{
    gst_bus_set_sync_handler(bus_.get(), nullptr, nullptr, nullptr);
}

} // namespace media

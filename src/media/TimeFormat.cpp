/*
 * Converts clock time to a count of units and back through one fraction, units per second.
 */
#include "TimeFormat.h"

#include <algorithm>
#include <limits>

namespace media {

TimeFormat TimeFormat::frames(int fpsN, int fpsD)
{
    TimeFormat format;
    if (fpsN > 0) {
        format.perSecondN_ = guint64(fpsN);
        format.perSecondD_ = guint64(fpsD);
    }
    return format;
}

qint32 TimeFormat::toUnits(GstClockTime time) const
{
    const guint64 units = gst_util_uint64_scale_round(time, perSecondN_, perSecondD_ * GST_SECOND);
    return qint32(std::min<guint64>(units, guint64(std::numeric_limits<qint32>::max())));
}

GstClockTime TimeFormat::toTime(qint32 units) const
{
    // At 30000/1001, frame 1 starts at 33366666.67 ns and becomes 33366667, which toUnits() rounds
    // back to 1.
    return gst_util_uint64_scale_ceil(guint64(units), perSecondD_ * GST_SECOND, perSecondN_);
}

} // namespace media

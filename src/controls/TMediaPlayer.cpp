/*
 * Draws and runs a bar of media buttons over one media device, and shows the device's picture in
 * another widget. Mouse and keyboard input ends in press(), which calls the matching operation;
 * that operation checks that media is open, drives the device and turns its failures into
 * EMCIDeviceError. The device answers with signals: a change of mode derives the enabled buttons
 * again when AutoEnable is on, and frames go to the surface. Geometry, hit testing and painting
 * share the list from shownButtons(), so a button index means a place among the visible buttons.
 */
#include "TMediaPlayer.h"

#include "Accessibility.h"
#include "Exception.h"
#include "TApplication.h"
#include "VideoSurface.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <array>

namespace {

using DevMode = media::MediaDevice::Mode;
using Btn = TMediaPlayer::TMPBtnType;

// The bar's order, left to right.
constexpr std::array<Btn, 9> buttonOrder{
    TMediaPlayer::btPlay, TMediaPlayer::btPause, TMediaPlayer::btStop,
    TMediaPlayer::btNext, TMediaPlayer::btPrev, TMediaPlayer::btStep,
    TMediaPlayer::btBack, TMediaPlayer::btRecord, TMediaPlayer::btEject,
};

QString messageOf(const media::MediaError& error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("Unknown error code") : text;
}

// Runs a device operation, turning the device's failure into the class library's error.
template <class F>
void onDevice(F&& operation)
{
    try {
        operation();
    } catch (const media::MediaError& error) {
        // Only the device's own error type is translated; other exceptions pass through unchanged.
        throw EMCIDeviceError(messageOf(error));
    }
}

// The picture's place and size in 64 bits: edges near INT_MAX must not wrap (the player
// window's open command raises "Integer overflow" for them itself).
struct PictureBox {
    int left;
    int top;
    qint64 width;
    qint64 height;
};

// Right and Bottom both 0 ask for the natural size at Left, Top; otherwise they are edges. With a
// 320 x 240 video, (10, 20, 0, 0) gives 320 x 240 at 10, 20, and (10, 20, 110, 70) gives 100 x 50.
// Edges in reverse order give a size of 0, not a negative one. The cast comes before the
// subtraction, so that the difference cannot wrap.
PictureBox pictureBox(const TRect& r, QSize natural)
{
    if (r.Right == 0 && r.Bottom == 0)
        return {r.Left, r.Top, natural.width(), natural.height()};
    return {r.Left, r.Top, std::max<qint64>(0, qint64(r.Right) - r.Left), std::max<qint64>(0, qint64(r.Bottom) - r.Top)};
}

// --- glyphs: pixel-drawn so they stay crisp at about 28 x 25 ---

// A solid triangle pointing right (dir 1) or left (dir -1): its base column at x, its tip
// h pixels away, 2h + 1 pixels tall, centred on cy.
void triangle(QPainter& p, int x, int cy, int h, int dir, const QColor& c)
{
    for (int dy = -h; dy <= h; ++dy) {
        // One row per dy, widest in the middle: h = 4 gives widths 1, 2, 3, 4, 5, 4, 3, 2, 1.
        // Pointing left, x is the rightmost column, so the row starts w - 1 pixels before it.
        const int w = h - std::abs(dy) + 1;
        p.fillRect(dir > 0 ? x : x - w + 1, cy + dy, w, 1, c);
    }
}

// The tip is at cx, y and each row below is two pixels wider: h = 4 gives five rows, the last 9
// wide.
void triangleUp(QPainter& p, int cx, int y, int h, const QColor& c)
{
    for (int row = 0; row <= h; ++row)
        p.fillRect(cx - row, y + row, 2 * row + 1, 1, c);
}

void drawGlyph(QPainter& p, Btn button, QPoint centre, const QColor& c)
{
    const int cx = centre.x();
    const int cy = centre.y();
    switch (button) {
    case TMediaPlayer::btPlay:
        triangle(p, cx - 2, cy, 4, 1, c);
        break;
    case TMediaPlayer::btPause:
        p.fillRect(cx - 4, cy - 4, 3, 9, c);
        p.fillRect(cx + 1, cy - 4, 3, 9, c);
        break;
    case TMediaPlayer::btStop:
        p.fillRect(cx - 4, cy - 4, 9, 9, c);
        break;
    // The parts touch without overlapping: columns cx - 6 to cx - 2, cx - 1 to cx + 3, then the
    // bar at cx + 4 and cx + 5.
    case TMediaPlayer::btNext: // two triangles into a bar: to the end
        triangle(p, cx - 6, cy, 4, 1, c);
        triangle(p, cx - 1, cy, 4, 1, c);
        p.fillRect(cx + 4, cy - 4, 2, 9, c);
        break;
    case TMediaPlayer::btPrev:
        p.fillRect(cx - 6, cy - 4, 2, 9, c);
        triangle(p, cx, cy, 4, -1, c);
        triangle(p, cx + 5, cy, 4, -1, c);
        break;
    case TMediaPlayer::btStep: // one small triangle and a bar: one step forward
        triangle(p, cx - 3, cy, 3, 1, c);
        p.fillRect(cx + 2, cy - 3, 2, 7, c);
        break;
    case TMediaPlayer::btBack:
        p.fillRect(cx - 3, cy - 3, 2, 7, c);
        triangle(p, cx + 3, cy, 3, -1, c);
        break;
    case TMediaPlayer::btRecord:
        // Saved and restored so that smoothing, brush and missing pen don't carry over to what
        // paintEvent() draws next with the same painter.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The half pixel puts the centre in the middle of pixel cx, cy, so the circle covers 9 x 9
        // pixels like the stop square.
        p.drawEllipse(QPointF(cx + 0.5, cy + 0.5), 4.5, 4.5);
        p.restore();
        break;
    case TMediaPlayer::btEject:
        triangleUp(p, cx, cy - 4, 4, c);
        p.fillRect(cx - 4, cy + 2, 9, 2, c);
        break;
    }
}

QColor glyphColour(Btn button)
{
    switch (button) {
    case TMediaPlayer::btPlay: return QColor(0, 128, 0);
    case TMediaPlayer::btPause: return QColor(160, 128, 0);
    case TMediaPlayer::btStop: return QColor(160, 0, 0);
    case TMediaPlayer::btNext:
    case TMediaPlayer::btPrev: return QColor(0, 0, 128);
    case TMediaPlayer::btStep:
    case TMediaPlayer::btBack: return QColor(0, 96, 128);
    case TMediaPlayer::btRecord: return QColor(192, 0, 0);
    case TMediaPlayer::btEject: return QColor(0, 0, 0);
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new button lacks a colour.
    return Qt::black;
}

// A classic two-pixel bevel: raised, or sunken while held down.
void drawBevel(QPainter& p, const QRect& r, const QPalette& pal, bool down)
{
    p.fillRect(r, pal.button());
    // Swapping light and dark is all that turns the raised edge into a sunken one.
    const QColor outerLight = down ? pal.shadow().color() : pal.light().color();
    const QColor outerDark = down ? pal.light().color() : pal.shadow().color();
    const QColor innerLight = down ? pal.dark().color() : pal.midlight().color();
    const QColor innerDark = down ? pal.midlight().color() : pal.dark().color();
    auto frame = [&p](const QRect& f, const QColor& tl, const QColor& br) {
        p.fillRect(f.left(), f.top(), f.width(), 1, tl);
        p.fillRect(f.left(), f.top(), 1, f.height(), tl);
        // Bottom and right are filled last, so the corners they share with the top and left edges
        // take the br colour.
        p.fillRect(f.left(), f.bottom(), f.width(), 1, br);
        p.fillRect(f.right(), f.top(), 1, f.height(), br);
    };
    frame(r, outerLight, outerDark);
    frame(r.adjusted(1, 1, -1, -1), innerLight, innerDark);
}

} // namespace

TMediaPlayer::TMediaPlayer(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background first, so paintEvent() has to fill every pixel, even when
    // no button is shown.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_device, &media::MediaDevice::modeChanged, this, &TMediaPlayer::onModeChanged);
    // Reaching the end derives the buttons again just as a change of mode does.
    connect(&m_device, &media::MediaDevice::endReached, this, &TMediaPlayer::onModeChanged);
    connect(&m_device, &media::MediaDevice::frameReady, this, &TMediaPlayer::onFrame);
    // Queued: the error box runs its own event loop, which must not run inside the device's
    // own handling of the failure.
    connect(&m_device, &media::MediaDevice::errorOccurred, this, &TMediaPlayer::reportError,
            Qt::QueuedConnection);
    updateEnabledButtons();
}

TMediaPlayer::~TMediaPlayer()
{
    // The device outlives the members declared after it: let nothing it says reach them.
    disconnect(&m_device, nullptr, this, nullptr);
    m_device.close();
    // The surface is a child of the display's widget, not of the bar, so destroying the bar would
    // not take it along.
    delete m_surface.data();
}

// The set depends on these two arguments alone. A stopped sound file gets Play, Next and Previous;
// a playing video gets Pause, Stop, Next, Previous, Step and Back. Record and Eject are in no set,
// as press() does nothing for them.
TMediaPlayer::TMPBtnTypes TMediaPlayer::autoEnabledButtons(DevMode mode, bool hasPicture)
{
    if (mode == DevMode::NotOpen)
        return {};
    TMPBtnTypes buttons = btNext | btPrev;
    if (hasPicture)
        buttons |= btStep | btBack;
    switch (mode) {
    case DevMode::NotOpen:
        break;
    case DevMode::Stopped:
        buttons |= btPlay;
        break;
    case DevMode::Playing:
        buttons |= btPause | btStop;
        break;
    case DevMode::Paused:
        // Pause stays enabled here because Pause() resumes paused media.
        buttons |= btPlay | btPause | btStop;
        break;
    }
    return buttons;
}

// --- properties ---

void TMediaPlayer::setFileName(const QString& name)
{
    m_fileName = name;
    // With AutoOpen on, a new name replaces the open media at once, and a failure to open it
    // reaches the caller as EMCIDeviceError. An empty name leaves open media as it is.
    if (m_autoOpen && !name.isEmpty())
        Open();
}

void TMediaPlayer::setAutoEnable(bool on)
{
    m_autoEnable = on;
    updateEnabledButtons();
}

void TMediaPlayer::setAutoOpen(bool on)
{
    m_autoOpen = on;
    // Media that is already open is not opened again, which would lose its position.
    if (on && !m_fileName.isEmpty() && !m_device.isOpen())
        Open();
}

void TMediaPlayer::setVisibleButtons(TMPBtnTypes buttons)
{
    m_visible = buttons & allButtons;
    const auto shown = shownButtons();
    // The focus mark must stand on a visible button, or the arrow keys and Space find nothing to
    // act on. With no button shown there is nowhere to move it, and it stays.
    if (!shown.isEmpty() && !shown.contains(m_focused))
        moveFocusMark(shown.first());
    update();
}

void TMediaPlayer::setEnabledButtons(TMPBtnTypes buttons)
{
    // With AutoEnable on, the next change of mode derives the set again.
    setEnabledSet(buttons & allButtons);
    update();
}

void TMediaPlayer::setColoredButtons(TMPBtnTypes buttons)
{
    m_colored = buttons & allButtons;
    update();
}

void TMediaPlayer::setDisplay(QWidget* display)
{
    m_display = display;
    placeSurface();
}

int TMediaPlayer::Length() const
{
    return m_device.isOpen() ? m_device.length() : 0;
}

int TMediaPlayer::Position() const
{
    return m_device.isOpen() ? m_device.position() : 0;
}

void TMediaPlayer::setPosition(int position)
{
    requireOpen();
    onDevice([&] { m_device.seek(position); });
}

TMediaPlayer::TMPModes TMediaPlayer::Mode() const
{
    switch (m_device.mode()) {
    case DevMode::NotOpen: return mpNotReady;
    case DevMode::Stopped: return mpStopped;
    case DevMode::Playing: return mpPlaying;
    case DevMode::Paused: return mpPaused;
    }
    return mpNotReady;
}

// --- operations ---

void TMediaPlayer::Open()
{
    // The old media is closed before the new one is tried, so a failure does not bring it back.
    Close();
    try {
        m_device.open(m_fileName);
    } catch (const media::MediaError& error) {
        // The throw skips the update at the end, so the bar is brought up to date here.
        updateEnabledButtons();
        throw EMCIDeviceError(messageOf(error));
    }
    // Step() and Back() move by a tenth of the length: 5000 gives 500. Below 10 the result is 0,
    // and both then do nothing.
    m_frames = Length() / 10;
    // An empty rectangle means natural size at 0, 0, so a rectangle set for the previous media
    // does not carry over. It has to be reset before placeSurface() reads it.
    m_displayRect = TRect{};
    placeSurface();
    updateEnabledButtons();
}

void TMediaPlayer::Close()
{
    m_device.close();
    // Dropped so that placeSurface() cannot hand the old picture to the surface of the next media.
    m_frame = QImage();
    if (m_surface) {
        m_surface->hide();
        m_surface->clear();
    }
    updateEnabledButtons();
}

void TMediaPlayer::Play()
{
    requireOpen();
    onDevice([&] {
        // Media that stands at its end, as after Next(), would have nothing left to play;
        // AutoRewind starts it from 0.
        if (m_autoRewind && m_device.position() >= m_device.length())
            m_device.seek(0);
        m_device.play();
    });
}

// A toggle: playing media pauses, paused media plays on, and stopped media is left alone.
void TMediaPlayer::Pause()
{
    requireOpen();
    onDevice([&] {
        if (m_device.mode() == DevMode::Playing)
            m_device.pause();
        else if (m_device.mode() == DevMode::Paused)
            m_device.play();
    });
}

void TMediaPlayer::Stop()
{
    requireOpen();
    onDevice([&] { m_device.stop(); });
}

void TMediaPlayer::Next()
{
    requireOpen();
    onDevice([&] {
        // Stopped first, so that the jump to the end is not made while playing.
        m_device.stop();
        m_device.seek(m_device.length());
    });
}

void TMediaPlayer::Previous()
{
    requireOpen();
    onDevice([&] { m_device.seek(0); });
}

void TMediaPlayer::Step()
{
    requireOpen();
    if (!hasPicture() || m_frames <= 0)
        return;
    onDevice([&] {
        if (m_device.mode() == DevMode::Playing)
            m_device.pause();
        m_device.step(m_frames);
    });
}

void TMediaPlayer::Back()
{
    requireOpen();
    if (!hasPicture() || m_frames <= 0)
        return;
    // The framework steps forward only; a backward step is a seek.
    onDevice([&] {
        if (m_device.mode() == DevMode::Playing)
            m_device.pause();
        // Stops at the start: with steps of 500, position 1200 goes to 700 and position 300 to 0.
        m_device.seek(std::max(0, m_device.position() - m_frames));
    });
}

void TMediaPlayer::setDisplayRect(const TRect& r)
{
    if (!hasPicture())
        return;
    m_displayRect = r;
    placeSurface();
}

void TMediaPlayer::readDisplayRect(TRect& r) const
{
    // Without a picture r keeps what the caller had in it.
    if (!hasPicture())
        return;
    const PictureBox b = pictureBox(m_displayRect, m_device.naturalSize());
    // Sizes are cut to INT_MAX before narrowing, because a box from a negative Left to a Right
    // near INT_MAX is wider than an int holds.
    r = TRect{b.left, b.top, int(std::min<qint64>(b.width, INT_MAX)), int(std::min<qint64>(b.height, INT_MAX))};
}

QRect TMediaPlayer::pictureRect() const
{
    // What of the picture lies within int: a rectangle placed near INT_MAX ends beyond it.
    const PictureBox b = pictureBox(m_displayRect, m_device.naturalSize());
    // With Left at INT_MAX - 100, a width of 640 is cut to 100. A negative Left makes the second
    // bound larger than INT_MAX, which is why the third is needed.
    const qint64 width = std::min({b.width, qint64(INT_MAX) - b.left, qint64(INT_MAX)});
    const qint64 height = std::min({b.height, qint64(INT_MAX) - b.top, qint64(INT_MAX)});
    return QRect(b.left, b.top, int(std::max<qint64>(width, 0)), int(std::max<qint64>(height, 0)));
}

bool TMediaPlayer::hasPicture() const
{
    return m_device.isOpen() && m_device.hasVideo();
}

void TMediaPlayer::requireOpen() const
{
    if (!m_device.isOpen())
        throw EMCIDeviceError(QStringLiteral("No media is open"));
}

// --- video ---

QWidget* TMediaPlayer::displayClient() const
{
    if (!m_display)
        return nullptr;
    // A main window's content lies in its central widget; a surface placed on the window itself
    // would be measured from the window's corner, not the content's.
    if (auto* window = qobject_cast<QMainWindow*>(m_display.data()); window && window->centralWidget())
        return window->centralWidget();
    return m_display;
}

// Brings the surface in line with display, media and rectangle, so it has to run after any of
// these changes. Without a display or a picture the surface is hidden but kept for later.
void TMediaPlayer::placeSurface()
{
    QWidget* client = displayClient();
    if (!client || !hasPicture()) {
        if (m_surface)
            m_surface->hide();
        return;
    }
    // A surface on a former display is replaced by a new one. The next test relies on m_surface
    // reading as null once the widget is deleted.
    if (m_surface && m_surface->parentWidget() != client)
        delete m_surface.data();
    if (!m_surface)
        m_surface = new VideoSurface(client);
    m_surface->setGeometry(pictureRect());
    // A new surface has no picture yet; the last frame fills it even while the media is paused.
    m_surface->setFrame(m_frame);
    m_surface->raise();
    m_surface->show();
}

void TMediaPlayer::onFrame(const QImage& frame)
{
    // A frame that arrives after closing must not refill the m_frame that Close() emptied.
    if (!hasPicture())
        return;
    // Kept even when nothing shows it, so that a display set later starts with the current
    // picture.
    m_frame = frame;
    if (m_surface && !m_surface->isHidden())
        m_surface->setFrame(frame);
}

void TMediaPlayer::onModeChanged()
{
    updateEnabledButtons();
}

// The one place where errors that no caller can catch become the user's message.
void TMediaPlayer::reportError(const QString& message)
{
    // Done before the error box opens, because the box runs its own event loop and the bar stays
    // visible behind it.
    updateEnabledButtons();
    if (auto* app = TApplication::instance())
        app->ShowException(message);
    else
        qWarning("%s", qUtf8Printable(message));
}

// --- the bar ---

void TMediaPlayer::updateEnabledButtons()
{
    if (m_autoEnable)
        setEnabledSet(autoEnabledButtons(m_device.mode(), hasPicture()));
    update();
}

void TMediaPlayer::setEnabledSet(TMPBtnTypes buttons)
{
    // Exclusive or leaves just the buttons that differ: from Play and Next to Pause and Next it
    // gives Play and Pause.
    const TMPBtnTypes changed = m_enabled ^ buttons;
    // Stored before the announcement, so that whoever asks in response sees the new state.
    m_enabled = buttons;
    if (changed)
        accessibility::buttonsEnabledChanged(this, changed);
}

void TMediaPlayer::moveFocusMark(TMPBtnType button)
{
    if (button == m_focused)
        return;
    m_focused = button;
    accessibility::focusMarkMoved(this);
}

QList<TMediaPlayer::TMPBtnType> TMediaPlayer::shownButtons() const
{
    QList<TMPBtnType> shown;
    for (Btn b : buttonOrder)
        if (m_visible.testFlag(b))
            shown.append(b);
    return shown;
}

QRect TMediaPlayer::buttonRect(TMPBtnType button) const
{
    const auto shown = shownButtons();
    const auto i = shown.indexOf(button);
    if (i < 0)
        return {};
    const auto n = shown.size();
    // Both edges come from the same formula, so neighbours meet without gaps and the remainder is
    // spread out: three buttons on 100 pixels get edges 0, 33, 66 and 100. A hidden button has
    // already returned an empty rectangle, so n is at least 1 here.
    const int left = int(i * width() / n);
    const int right = int((i + 1) * width() / n);
    return QRect(left, 0, right - left, height());
}

// Gives the index among the shown buttons, not the button itself, or -1 when p is on none.
int TMediaPlayer::buttonAt(QPoint p) const
{
    const auto shown = shownButtons();
    for (int i = 0; i < shown.size(); ++i)
        if (buttonRect(shown[i]).contains(p))
            return i;
    return -1;
}

// Mouse and keyboard both end here, so this test is what keeps a disabled button from acting.
// Errors are reported rather than thrown on, since the callers are Qt event handlers.
void TMediaPlayer::press(TMPBtnType button)
{
    if (!isEnabled() || !m_enabled.testFlag(button))
        return;
    try {
        switch (button) {
        case btPlay: Play(); break;
        case btPause: Pause(); break;
        case btStop: Stop(); break;
        case btNext: Next(); break;
        case btPrev: Previous(); break;
        case btStep: Step(); break;
        case btBack: Back(); break;
        case btRecord: // nothing to record into or eject from a file
        case btEject: break;
        }
    } catch (const Exception& error) {
        reportError(error.message());
    }
    updateEnabledButtons();
}

QSize TMediaPlayer::sizeHint() const
{
    // With no button shown the bar still asks for the width of one; all nine ask for 252 x 25.
    return QSize(28 * std::max<qsizetype>(1, shownButtons().size()), 25);
}

void TMediaPlayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto shown = shownButtons();
    if (shown.isEmpty()) {
        p.fillRect(rect(), palette().button());
        return;
    }
    for (int i = 0; i < shown.size(); ++i) {
        const Btn b = shown[i];
        const QRect r = buttonRect(b);
        const bool down = i == m_pressedIndex && m_pressedInside;
        const bool enabled = isEnabled() && m_enabled.testFlag(b);
        drawBevel(p, r, palette(), down);
        QPoint centre = r.center();
        if (down)
            centre += QPoint(1, 1);
        if (enabled) {
            drawGlyph(p, b, centre, m_colored.testFlag(b) ? glyphColour(b)
                                                          : palette().color(QPalette::ButtonText));
        } else {
            // Disabled: grey, embossed on a light shadow.
            drawGlyph(p, b, centre + QPoint(1, 1), palette().color(QPalette::Light));
            drawGlyph(p, b, centre, palette().color(QPalette::Dark));
        }
        if (hasFocus() && b == m_focused) {
            QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // drawRect() with a one-pixel pen paints one pixel beyond the rectangle's right and
            // bottom, so 4 there and 3 at left and top leave the same margin on all sides.
            p.drawRect(r.adjusted(3, 3, -4, -4));
        }
    }
}

void TMediaPlayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int i = buttonAt(event->position().toPoint());
    if (i < 0)
        return;
    const Btn b = shownButtons().at(i);
    // The mark moves to a disabled button too; only the pressed state below needs an enabled one.
    moveFocusMark(b);
    if (isEnabled() && m_enabled.testFlag(b)) {
        m_pressedIndex = i;
        m_pressedInside = true;
    }
    update();
}

void TMediaPlayer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedIndex < 0)
        return;
    // Off the bar buttonAt() gives -1, which never equals a pressed index. Moving back onto the
    // button sinks it again.
    const bool inside = buttonAt(event->position().toPoint()) == m_pressedIndex;
    if (inside != m_pressedInside) {
        m_pressedInside = inside;
        update();
    }
}

void TMediaPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressedIndex < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int i = m_pressedIndex;
    const bool inside = buttonAt(event->position().toPoint()) == i;
    // The pressed state is cleared before press(), which may open an error box with its own event
    // loop; the button would otherwise be painted as held down meanwhile.
    m_pressedIndex = -1;
    m_pressedInside = false;
    update();
    // A match with buttonAt() also shows that i is still a valid index, should the visible buttons
    // have changed during the press.
    if (inside)
        press(shownButtons().at(i));
}

void TMediaPlayer::keyPressEvent(QKeyEvent* event)
{
    // The arrows stop at the ends instead of wrapping and pass over no disabled button; press()
    // decides whether the marked one acts.
    const auto shown = shownButtons();
    const auto i = shown.indexOf(m_focused);
    switch (event->key()) {
    case Qt::Key_Left:
        if (i > 0)
            moveFocusMark(shown[i - 1]);
        update();
        return;
    case Qt::Key_Right:
        if (i >= 0 && i + 1 < shown.size())
            moveFocusMark(shown[i + 1]);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (i >= 0)
            press(m_focused);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The focus goes to the bar as a whole; a screen reader is told which button has it, after
// Qt has announced the bar itself (which it does once this handler has returned).
void TMediaPlayer::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The bar is the context object, so the queued call is dropped if the bar is destroyed first.
    QMetaObject::invokeMethod(this, [this] { accessibility::focusMarkMoved(this); }, Qt::QueuedConnection);
}

void TMediaPlayer::changeEvent(QEvent* event)
{
    // paintEvent() greys the glyphs by isEnabled(), so they have to be redrawn.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

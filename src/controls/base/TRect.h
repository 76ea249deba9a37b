#pragma once

// A rectangle in the class library's four-integer form. What the last two members mean
// depends on the operation: a right and bottom edge when handed in, a width and height
// when some controls fill it (see TMediaPlayer::readDisplayRect).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

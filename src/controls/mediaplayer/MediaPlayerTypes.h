#pragma once

#include <QFlags>
#include <QObject>

// The media player's buttons and modes, shared by the control, its transport and the bus
// adaptor. A gadget, so form data and the meta-object system read them by name.
struct MediaPlayerTypes {
    Q_GADGET

public:
    enum TMPBtnType {
        btPlay = 0x001,
        btPause = 0x002,
        btStop = 0x004,
        btNext = 0x008,
        btPrev = 0x010,
        btStep = 0x020,
        btBack = 0x040,
        btRecord = 0x080,
        btEject = 0x100,
    };
    Q_DECLARE_FLAGS(TMPBtnTypes, TMPBtnType)
    Q_FLAG(TMPBtnTypes)
    Q_ENUM(TMPBtnType)

    enum TMPDeviceTypes {
        dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo, dtMMMovie, dtOther,
        dtOverlay, dtScanner, dtSequencer, dtVCR, dtVideodisc, dtWaveAudio,
    };
    Q_ENUM(TMPDeviceTypes)

    enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
    Q_ENUM(TMPModes)

    static constexpr TMPBtnTypes allButtons{0x1ff};
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MediaPlayerTypes::TMPBtnTypes)

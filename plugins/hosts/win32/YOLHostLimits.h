// Bounds the host stand-ins share, so that a scene costs no more than its file can justify.
#pragma once

#include <cstdint>

namespace yolhost
{
    // The longest animation (playback or animation range) a stand-in scene may have, in frames: an exporter
    // samples every node at every frame.
    const int64_t kMaxSceneFrames = 100000;
} // namespace yolhost

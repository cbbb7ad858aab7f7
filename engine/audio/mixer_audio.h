// Audio on the sound device through SDL_mixer: 44100 Hz stereo, 32 channels for overlapping
// effects (decoded once per clip), and one streamed music track. Volumes are pushed to the
// device as the bookkeeping changes them, so a fade is heard frame by frame.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace engine {

class MixerDevice;  // the open SDL_mixer device and what it has loaded
struct MixerDeviceCloser {
  void operator()(MixerDevice* device) const;
};
using MixerDevicePtr = std::unique_ptr<MixerDevice, MixerDeviceCloser>;

class MixerAudio final : public Audio {
 public:
  static constexpr int kChannels = 32;

  // Opens the device; null with the reason in `why` when there is none (or it is already open
  // for another World).
  static MixerDevicePtr OpenDevice(std::string& why);

  MixerAudio(World& world, MixerDevicePtr device);
  ~MixerAudio() override;

  bool audible() const override { return true; }

 private:
  void DeviceStart(const Voice& voice) override;
  void DeviceStop(const Voice& voice, bool natural) override;
  void DevicePause(const Voice& voice, bool paused) override;
  void DeviceVolume(const Voice& voice) override;

  MixerDevicePtr device_;
};

}  // namespace engine

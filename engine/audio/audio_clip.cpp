/*
 * Turns an asset path into a shared, read-only clip holding the name, the file and what the header
 * says.
 */
#include "engine/audio/audio_clip.h"

#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/audio/sound_file_info.h"
#include "engine/core/log.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Load(const AssetDatabase& assets, std::string_view path) {
  auto file = assets.Resolve(path, {".wav", ".ogg"});
  if (!file) return nullptr;
  std::ifstream in(*file, std::ios::binary);
  // Preset for a failed open, when no reader runs to give a reason.
  std::string error = "cannot open the file";
  auto info = in ? ReadSoundFileInfo(in, error) : std::nullopt;
  if (!info) {
    const std::string where = file->string();
    // The key holds the file path, so each broken file gets its own warning.
    log::Once(log::Level::Warning, "audio-clip:" + where, where + ": " + error + "; the sound is skipped");
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::string(path), *file, info->seconds, info->sampleRate, info->channels);
}

}  // namespace engine

// Reads the settings file over the built-in defaults. Every mistake in the
// file is an error naming the file and the key, never a silent default.
#include "engine/settings.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {
namespace {

// Turns a JSON file into a Settings value, starting from the defaults and overwriting only the
// keys present. load_file reads the whole text through read_text, parses it, then checks and
// stores one key at a time. Every problem ends in fail, which throws, so a caller gets either
// complete settings or an exception, never a half-filled result.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw SettingsError("settings " + path + ": " + what);
}

std::string read_text(const std::string& path) {
  // The file is closed on every way out, including the throw below; a null pointer is never passed
  // to fclose.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) fail(path, std::string("cannot read file: ") + std::strerror(errno));
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  // A folder opens fine and only fails on the read.
  if (std::ferror(file.get())) fail(path, std::string("cannot read file: ") + std::strerror(errno));
  return text;
}

}  // namespace

Settings Settings::load_file(const std::string& path) {
  nlohmann::json doc;
  try {
    // The last two arguments make the parser throw on bad input and skip comments. An unreadable
    // file throws SettingsError, which the catch below lets through unchanged.
    doc = nlohmann::json::parse(read_text(path), nullptr, true, true);
  } catch (const nlohmann::json::exception& e) {
    fail(path, std::string("invalid JSON: ") + e.what());
  }
  if (!doc.is_object()) fail(path, "must hold one JSON object");

  Settings settings;
  for (const auto& item : doc.items()) {
    const std::string& key = item.key();
    const nlohmann::json& value = item.value();
    // Always throws by way of fail, so the code after each check can rely on the value having the
    // right kind.
    auto key_error = [&](const std::string& what) { fail(path, "key \"" + key + "\": " + what); };
    // Picks the member a text key fills; null means the key is not a text setting and the branches
    // below decide.
    std::string* text = key == "social_page_url"          ? &settings.social_page_url
                        : key == "privacy_policy_url"     ? &settings.privacy_policy_url
                        : key == "store_page_url"         ? &settings.store_page_url
                        : key == "vehicle_enter_exit_key" ? &settings.vehicle_enter_exit_key
                                                          : nullptr;
    if (text) {
      if (!value.is_string()) key_error("must be a string, not " + std::string(value.type_name()));
      *text = value.get<std::string>();
    } else if (key == "interstitial_ads") {
      if (!value.is_boolean()) key_error("must be true or false, not " + std::string(value.type_name()));
      settings.interstitial_ads = value.get<bool>();
    } else if (key == "frame_time") {
      if (!value.is_number()) key_error("must be a number of seconds, not " + std::string(value.type_name()));
      double seconds = value.get<double>();
      // Written as a negated comparison so that NaN would fail too, along with zero and negative
      // numbers.
      if (!(seconds > 0) || !std::isfinite(seconds)) key_error("must be a positive number of seconds, not " + value.dump());
      settings.frame_time = seconds;
    } else {
      key_error("unknown key");
    }
  }
  return settings;
}

}  // namespace engine

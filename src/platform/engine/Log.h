#pragma once
// The engine's one log: printf-style lines to stderr, filtered by level.
#include <cstdarg>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Silent = 4 };

void setLogLevel(LogLevel level);
LogLevel logLevel();
void log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline constexpr LogLevel kDebug = LogLevel::Debug;

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);

}  // namespace engine

#define ENGINE_LOG_DEBUG(...) ::engine::log(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_LOG_INFO(...) ::engine::log(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOG_WARN(...) ::engine::log(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_LOG_ERROR(...) ::engine::log(::engine::LogLevel::Error, __VA_ARGS__)

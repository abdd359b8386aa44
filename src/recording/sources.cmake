target_sources(ondravelix_recording PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AutomaticStop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BitrateTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CaptureStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChunkJoin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Id3Tag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LameEncoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3ChunkEncoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3Config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3Frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mp3Writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resampler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Stopwatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveInDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaveRecorder.cpp
)
# The capture from the sound server, the MP3 encoder and the resampler that
# brings synthesized speech to the MP3 rate.
pkg_check_modules(RECPULSE REQUIRED IMPORTED_TARGET libpulse)
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
target_include_directories(ondravelix_recording PRIVATE ${MP3LAME_INCLUDE_DIR})
target_link_libraries(ondravelix_recording PRIVATE PkgConfig::RECPULSE ${MP3LAME_LIBRARY} PkgConfig::SOXR)

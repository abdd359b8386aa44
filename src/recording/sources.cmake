# Sources of the recording subsystem: target_sources(ondravelix_core PRIVATE ...)

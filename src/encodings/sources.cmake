# Sources of the encodings subsystem: target_sources(ondravelix_core PRIVATE ...)

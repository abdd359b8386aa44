# Sources of the editor subsystem: target_sources(ondravelix_core PRIVATE ...)

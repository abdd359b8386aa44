# Sources of the speech subsystem: target_sources(ondravelix_core PRIVATE ...)

# Sources of the dialogs subsystem: target_sources(ondravelix_core PRIVATE ...)

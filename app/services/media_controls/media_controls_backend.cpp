// The interface's meta-object (its command signal) lives here.
#include "media_controls_backend.h"

#include "moc_media_controls_backend.cpp"

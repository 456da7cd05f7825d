/*
 * Fills the whole table from the libmpv linked into the program, so no entry needs a lookup at run
 * time.
 */
#include "linked_mpv_linux.h"

#include <mpv/client.h>
#include <mpv/stream_cb.h>

MpvApi LinkedMpv()
{
    MpvApi api;
    api.create = mpv_create;
    api.setOptionString = mpv_set_option_string;
    api.initialize = mpv_initialize;
    api.command = mpv_command;
    api.waitEvent = mpv_wait_event;
    api.terminateDestroy = mpv_terminate_destroy;
    api.streamCbAddRo = mpv_stream_cb_add_ro;
    return api;
}

// libmpv on demand. libmpv brings a few hundred shared libraries with it (FFmpeg, codecs, sound and
// video outputs): linked to the application library, they would all be loaded and relocated at
// every start, and stay resident, before the home screen is drawn. The application library defines
// the few libmpv functions it calls itself; the first call loads libmpv and each one forwards to
// it. The media player makes its engine on the first play (MediaPlayer::Options::createOnFirstPlay),
// so a start that only shows the home screen never loads libmpv at all.
#include <mpv/client.h>
#include <mpv/render.h>

#include <cstdio>
#include <string>

#include <dlfcn.h>

namespace {

void *loadLibrary()
{
    // The file name carries the client API's major version: libmpv.so.2 speaks API 2.x.
    const std::string name = "libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16);
    void *lib = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "kavro: libmpv cannot be loaded, nothing can play: %s\n", ::dlerror());
        return nullptr;
    }
    using Version = unsigned long (*)();
    if (auto version = reinterpret_cast<Version>(::dlsym(lib, "mpv_client_api_version"))) {
        const unsigned long loaded = version();
        if ((loaded >> 16) != (MPV_CLIENT_API_VERSION >> 16))
            std::fprintf(stderr, "kavro: libmpv client API %lu.%lu found, %lu.%lu expected\n", loaded >> 16,
                         loaded & 0xffff, static_cast<unsigned long>(MPV_CLIENT_API_VERSION >> 16),
                         static_cast<unsigned long>(MPV_CLIENT_API_VERSION & 0xffff));
    }
    return lib;
}

void *symbol(const char *name)
{
    static void *const lib = loadLibrary();
    return lib ? ::dlsym(lib, name) : nullptr;
}

} // namespace

// Each function looks its libmpv counterpart up once; without libmpv it answers like a libmpv that
// cannot make an engine.
#define KAVRO_MPV_FORWARD(name, fallback, ...)                                                        \
    static const auto fn = reinterpret_cast<decltype(&name)>(symbol(#name));                        \
    if (!fn)                                                                                          \
        return fallback;                                                                              \
    return fn(__VA_ARGS__)

unsigned long mpv_client_api_version(void)
{
    KAVRO_MPV_FORWARD(mpv_client_api_version, 0);
}

const char *mpv_error_string(int error)
{
    KAVRO_MPV_FORWARD(mpv_error_string, "libmpv is not available", error);
}

void mpv_free(void *data)
{
    KAVRO_MPV_FORWARD(mpv_free, void(), data);
}

mpv_handle *mpv_create(void)
{
    KAVRO_MPV_FORWARD(mpv_create, nullptr);
}

int mpv_initialize(mpv_handle *ctx)
{
    KAVRO_MPV_FORWARD(mpv_initialize, MPV_ERROR_UNINITIALIZED, ctx);
}

void mpv_terminate_destroy(mpv_handle *ctx)
{
    KAVRO_MPV_FORWARD(mpv_terminate_destroy, void(), ctx);
}

int mpv_set_option(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    KAVRO_MPV_FORWARD(mpv_set_option, MPV_ERROR_UNINITIALIZED, ctx, name, format, data);
}

int mpv_set_option_string(mpv_handle *ctx, const char *name, const char *data)
{
    KAVRO_MPV_FORWARD(mpv_set_option_string, MPV_ERROR_UNINITIALIZED, ctx, name, data);
}

int mpv_command(mpv_handle *ctx, const char **args)
{
    KAVRO_MPV_FORWARD(mpv_command, MPV_ERROR_UNINITIALIZED, ctx, args);
}

int mpv_command_node(mpv_handle *ctx, mpv_node *args, mpv_node *result)
{
    KAVRO_MPV_FORWARD(mpv_command_node, MPV_ERROR_UNINITIALIZED, ctx, args, result);
}

int mpv_command_node_async(mpv_handle *ctx, uint64_t reply_userdata, mpv_node *args)
{
    KAVRO_MPV_FORWARD(mpv_command_node_async, MPV_ERROR_UNINITIALIZED, ctx, reply_userdata, args);
}

void mpv_free_node_contents(mpv_node *node)
{
    KAVRO_MPV_FORWARD(mpv_free_node_contents, void(), node);
}

int mpv_get_property(mpv_handle *ctx, const char *name, mpv_format format, void *data)
{
    KAVRO_MPV_FORWARD(mpv_get_property, MPV_ERROR_UNINITIALIZED, ctx, name, format, data);
}

char *mpv_get_property_string(mpv_handle *ctx, const char *name)
{
    KAVRO_MPV_FORWARD(mpv_get_property_string, nullptr, ctx, name);
}

int mpv_set_property_string(mpv_handle *ctx, const char *name, const char *data)
{
    KAVRO_MPV_FORWARD(mpv_set_property_string, MPV_ERROR_UNINITIALIZED, ctx, name, data);
}

int mpv_set_property_async(mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format,
                           void *data)
{
    KAVRO_MPV_FORWARD(mpv_set_property_async, MPV_ERROR_UNINITIALIZED, ctx, reply_userdata, name, format,
                      data);
}

int mpv_observe_property(mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format)
{
    KAVRO_MPV_FORWARD(mpv_observe_property, MPV_ERROR_UNINITIALIZED, mpv, reply_userdata, name, format);
}

int mpv_request_log_messages(mpv_handle *ctx, const char *min_level)
{
    KAVRO_MPV_FORWARD(mpv_request_log_messages, MPV_ERROR_UNINITIALIZED, ctx, min_level);
}

mpv_event *mpv_wait_event(mpv_handle *ctx, double timeout)
{
    KAVRO_MPV_FORWARD(mpv_wait_event, nullptr, ctx, timeout);
}

void mpv_set_wakeup_callback(mpv_handle *ctx, void (*cb)(void *d), void *d)
{
    KAVRO_MPV_FORWARD(mpv_set_wakeup_callback, void(), ctx, cb, d);
}

int mpv_render_context_create(mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params)
{
    KAVRO_MPV_FORWARD(mpv_render_context_create, MPV_ERROR_UNINITIALIZED, res, mpv, params);
}

void mpv_render_context_set_update_callback(mpv_render_context *ctx, mpv_render_update_fn callback,
                                            void *callback_ctx)
{
    KAVRO_MPV_FORWARD(mpv_render_context_set_update_callback, void(), ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context *ctx)
{
    KAVRO_MPV_FORWARD(mpv_render_context_update, 0, ctx);
}

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params)
{
    KAVRO_MPV_FORWARD(mpv_render_context_render, MPV_ERROR_UNINITIALIZED, ctx, params);
}

void mpv_render_context_free(mpv_render_context *ctx)
{
    KAVRO_MPV_FORWARD(mpv_render_context_free, void(), ctx);
}

// GIO names a struct member "signals", which Qt's keyword macro would replace:
// it comes before any Qt header.
#include <gio/gio.h>

#include <gio/gdesktopappinfo.h>

#include "platform/OpenAsPlainText.h"

#include <QFile>

namespace {

bool RunsInTerminal(GAppInfo *app)
{
    return G_IS_DESKTOP_APP_INFO(app) && g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(app), "Terminal");
}

bool IsTextEditor(GAppInfo *app)
{
    if (!G_IS_DESKTOP_APP_INFO(app))
        return false;
    const char *categories = g_desktop_app_info_get_categories(G_DESKTOP_APP_INFO(app));
    if (!categories)
        return false;
    gchar **list = g_strsplit(categories, ";", -1);
    const bool editor = g_strv_contains(list, "TextEditor");
    g_strfreev(list);
    return editor;
}

// How well an application that handles plain text suits a text file: one
// with a window of its own before one that needs a terminal, and a text
// editor before a word processor or a viewer.
int Fitness(GAppInfo *app)
{
    return (RunsInTerminal(app) ? 0 : 2) + (IsTextEditor(app) ? 1 : 0);
}

// The application the desktop chose for plain text; when there is no choice
// and no cache of the desktop files' types (a system without
// update-desktop-database), the fittest that says it handles plain text.
GAppInfo *PlainTextApplication()
{
    if (GAppInfo *app = g_app_info_get_default_for_type("text/plain", FALSE))
        return app;
    GAppInfo *found = nullptr;
    GList *all = g_app_info_get_all();
    for (GList *i = all; i; i = i->next) {
        auto *app = static_cast<GAppInfo *>(i->data);
        const char *const *types = g_app_info_get_supported_types(app);
        bool plain = false;
        for (; types && *types && !plain; ++types)
            plain = g_strcmp0(*types, "text/plain") == 0;
        if (!plain || !g_app_info_should_show(app))
            continue;
        if (!found || Fitness(app) > Fitness(found))
            found = app;
    }
    if (found)
        g_object_ref(found);
    g_list_free_full(all, g_object_unref);
    return found;
}

} // namespace

bool OpenAsPlainText(const QString &path, QString *failure)
{
    GAppInfo *app = PlainTextApplication();
    if (!app) {
        *failure = QStringLiteral("Нет программы для текстовых файлов.");
        return false;
    }
    const QByteArray local = QFile::encodeName(path);
    GFile *file = g_file_new_for_path(local.constData());
    GList *files = g_list_append(nullptr, file);
    GError *error = nullptr;
    const bool started = g_app_info_launch(app, files, nullptr, &error);
    if (!started) {
        *failure = QStringLiteral("Не удаётся запустить %1: %2")
                       .arg(QString::fromUtf8(g_app_info_get_display_name(app)),
                            error ? QString::fromUtf8(error->message) : QString());
    }
    if (error)
        g_error_free(error);
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(app);
    return started;
}

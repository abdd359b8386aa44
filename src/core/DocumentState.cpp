#include "core/DocumentState.h"

void DocumentState::SetCurrentEncoding(Encoding e)
{
    encoding_ = e;
    emit encodingChanged(e);
}

void DocumentState::SetDocumentFormat(std::uint32_t format)
{
    format_ = format;
    emit formatChanged(format);
}

void DocumentState::SetCurrentFile(const QString &path)
{
    file_ = path;
    emit fileChanged(path);
}

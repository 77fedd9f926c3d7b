#pragma once

#include "engine/core/AsyncOperation.h"

#include <memory>
#include <string>

namespace engine {

class Template;

/// A background template load started by `Resources::LoadAsync`. Completes on the main thread, at the
/// start of a frame after the request, with the template or with an error.
class TemplateRequest : public AsyncOperation {
public:
    explicit TemplateRequest(std::string path) : resourcePath(std::move(path)) {}

    /// The resource path asked for.
    const std::string& ResourcePath() const { return resourcePath; }
    /// The loaded template once done; nullptr before that and on failure (see `Error`).
    const std::shared_ptr<const Template>& Result() const { return result; }

private:
    friend class Resources;
    std::string resourcePath;
    std::shared_ptr<const Template> result;
};

using TemplateRequestPtr = std::shared_ptr<TemplateRequest>;

}

/*
 * Turns resource paths into parsed templates, either at once or through a worker thread. `Load`
 * goes through the cache, the path check, the file and the list of templates being parsed, then
 * builds and caches the template. `LoadAsync` only queues: the worker reads the file and parses
 * its JSON, and `OnInput` builds the template, caches it and completes the requests. The two
 * threads share only the worker's job and result queues, under its mutex; `cache`, `waiting`,
 * `ready` and `parsing` have no lock and belong to the main thread.
 */
#include "engine/core/Resources.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/TemplatePath.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace engine {
namespace {

struct FileText {
    std::string text;
    std::string error;
};

// Called on the main thread by `Load` and on the worker by `Run`, so it keeps no shared state. A
// non-empty `error` marks failure.
FileText ReadFile(const std::string& file, const std::string& display) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return {{}, display + ": no such template file"};
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tests `in`, not `text`: inserting an empty file sets the fail bit on `text`, and an empty
    // file is not a read error.
    if (!in.good() && !in.eof()) {
        return {{}, display + ": the file cannot be read"};
    }
    return {text.str(), {}};
}

}

// One thread that reads and parses files in request order; results wait until the main thread
// collects them.
struct Resources::Worker {
    struct Job {
        std::string path;
        std::string file;
        std::string display;
    };
    struct Result {
        std::string path;
        std::string display;
        nlohmann::json root;
        std::string error;
    };

    Worker() : thread([this] { Run(); }) {}
    // Jobs still queued are dropped, because `Run` tests `stopping` before it takes a job; a job
    // already begun is finished before `join` returns.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }

    std::vector<Result> TakeResults() {
        std::lock_guard lock(mutex);
        std::vector<Result> out(std::make_move_iterator(results.begin()),
                                std::make_move_iterator(results.end()));
        results.clear();
        return out;
    }

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) {
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // The lock is released by now, so a slow file does not hold up `Push` or `TakeResults`
            // on the main thread.
            Result result{job.path, job.display, {}, {}};
            FileText file = ReadFile(job.file, job.display);
            if (!file.error.empty()) {
                result.error = std::move(file.error);
            } else {
                std::optional<nlohmann::json> root = DataReader::Parse(file.text, job.display, result.error);
                if (root) {
                    result.root = std::move(*root);
                }
            }
            std::lock_guard lock(mutex);
            results.push_back(std::move(result));
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<Result> results;
    bool stopping = false;
    // Declared last: members are built in order, and the thread uses the mutex, queues and flag as
    // soon as it starts.
    std::thread thread;
};

Resources::Resources(std::string root) : contentRoot(std::move(root)) {}

// Defined here because `Worker` is incomplete in the header and `unique_ptr` needs the full type
// to delete it.
Resources::~Resources() = default;

void Resources::SetContentRoot(std::string root) {
    contentRoot = std::move(root);
    cache.clear();
}

// Root `content`, with or without a slash at its end, and path `ui/Popup` give
// `content/resources/ui/Popup.prefab`; an empty root gives a path relative to the working
// directory.
std::string Resources::FileOf(std::string_view resourcePath) const {
    std::string file = contentRoot;
    if (!file.empty() && file.back() != '/') {
        file += '/';
    }
    file.append("resources/").append(resourcePath).append(TemplatePath::EXTENSION);
    return file;
}

std::string Resources::DisplayName(std::string_view resourcePath) const {
    std::string root = contentRoot;
    // `filename()` of a path ending in a slash is empty, so `/game/content/` is cut to
    // `/game/content` to yield `content`.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    std::string folder = std::filesystem::path(root).filename().string();
    if (!folder.empty()) {
        folder += '/';
    }
    return folder.append("resources/").append(resourcePath).append(TemplatePath::EXTENSION);
}

std::string Resources::Report(const std::vector<std::string>& errors) {
    for (const std::string& line : errors) {
        Log::Error(line);
    }
    if (errors.size() <= 1) {
        return errors.empty() ? std::string() : errors.front();
    }
    return fmt::format("{} (and {} more)", errors.front(), errors.size() - 1);
}

TemplateResult Resources::Load(std::string_view resourcePath) {
    if (auto it = cache.find(resourcePath); it != cache.end()) {
        return {it->second, {}};
    }
    if (std::string problem = TemplatePath::Check(resourcePath); !problem.empty()) {
        return {nullptr, Report({"Resources::Load: " + problem})};
    }
    const std::string display = DisplayName(resourcePath);
    FileText file = ReadFile(FileOf(resourcePath), display);
    if (!file.error.empty()) {
        return {nullptr, Report({file.error})};
    }
    // A template enters the cache only after parsing, so one still being parsed gets this far.
    // With `parsing` holding X, A, B and a request for A, the chain reads A -> B -> A and leaves X
    // out.
    if (auto first = std::find(parsing.begin(), parsing.end(), resourcePath); first != parsing.end()) {
        std::string chain;
        for (auto it = first; it != parsing.end(); ++it) {
            chain += *it + " -> ";
        }
        return {nullptr, Report({fmt::format("{}: the template includes itself: {}{}", display, chain,
                                             resourcePath)})};
    }
    std::vector<std::string> errors;
    parsing.emplace_back(resourcePath);
    std::shared_ptr<const Template> asset = Template::ParseText(file.text, display, errors);
    parsing.pop_back();
    if (!asset) {
        return {nullptr, Report(errors)};
    }
    cache.emplace(std::string(resourcePath), asset);
    return {asset, {}};
}

TemplateRequestPtr Resources::LoadAsync(std::string_view resourcePath) {
    auto request = std::make_shared<TemplateRequest>(std::string(resourcePath));
    if (auto it = cache.find(resourcePath); it != cache.end()) {
        // The entry holds the template, so it survives an `UnloadUnused` before the next
        // `OnInput`.
        ready.push_back(Ready{request, it->second, {}});
        return request;
    }
    if (std::string problem = TemplatePath::Check(resourcePath); !problem.empty()) {
        // Reported at completion, like every other failure of a background load.
        ready.push_back(Ready{request, nullptr, "Resources::LoadAsync: " + problem});
        return request;
    }
    // One entry per path: only the request that creates it pushes a job, and later ones join it.
    // Three requests for one path cost one read.
    auto [entry, fresh] = waiting.try_emplace(std::string(resourcePath));
    entry->second.push_back(request);
    if (fresh) {
        StartWorker();
        worker->Push(Worker::Job{std::string(resourcePath), FileOf(resourcePath), DisplayName(resourcePath)});
    }
    return request;
}

void Resources::StartWorker() {
    if (!worker) {
        worker = std::make_unique<Worker>();
    }
}

bool Resources::IsCached(std::string_view resourcePath) const {
    return cache.find(resourcePath) != cache.end();
}

std::size_t Resources::UnloadUnused() {
    std::size_t dropped = 0;
    // Dropping a template can release the templates its fields named, so repeat until nothing changes.
    for (std::size_t before = SIZE_MAX; before != dropped;) {
        before = dropped;
        for (auto it = cache.begin(); it != cache.end();) {
            // A count of 1 is the cache's own reference. If `b` holds `a`, the first pass keeps
            // `a` and drops `b`, the second drops `a`, the third drops nothing and ends the loop,
            // returning 2.
            if (it->second.use_count() == 1) {
                it = cache.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

void Resources::OnInput() {
    // Completion handlers may start new loads, so this frame's work is taken out first.
    std::vector<std::pair<TemplateRequestPtr, std::string>> finished;
    std::vector<Ready> now = std::move(ready);
    ready.clear();
    for (Ready& r : now) {
        r.request->result = std::move(r.asset);
        finished.emplace_back(r.request, r.error.empty() ? std::string() : Report({r.error}));
    }
    if (worker) {
        for (Worker::Result& result : worker->TakeResults()) {
            auto entry = waiting.find(result.path);
            if (entry == waiting.end()) {
                continue;
            }
            std::vector<TemplateRequestPtr> requests = std::move(entry->second);
            // Gone before the handlers run, so one that asks again for a path that failed gets a
            // new job.
            waiting.erase(entry);
            std::shared_ptr<const Template> asset;
            std::string error;
            // A `Load` may have cached the path while the worker was busy; that template is then
            // shared and the worker's result ignored, even an error.
            if (auto cached = cache.find(result.path); cached != cache.end()) {
                asset = cached->second;
            } else if (!result.error.empty()) {
                error = Report({result.error});
            } else {
                std::vector<std::string> errors;
                parsing.push_back(result.path);
                asset = Template::Parse(result.root, result.display, errors);
                parsing.pop_back();
                if (asset) {
                    cache.emplace(result.path, asset);
                } else {
                    error = Report(errors);
                }
            }
            for (auto& request : requests) {
                request->result = asset;
                finished.emplace_back(request, error);
            }
        }
    }
    // Runs last, with every result set and the cache filled, so a handler may start loads without
    // disturbing the loops above.
    for (auto& [request, error] : finished) {
        request->Complete(error);
    }
}

}

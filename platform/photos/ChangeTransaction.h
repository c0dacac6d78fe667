#pragma once
// One change block's requests, collected while the block runs on the library's queue and then
// written out all or nothing.
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/LibraryError.h"

#include <filesystem>
#include <optional>

namespace photos {

class ChangeTransaction {
public:
    // The transaction whose block runs on this thread, or nothing.
    static ChangeTransaction* current();

    // Makes this the current transaction of the thread for as long as the scope lives.
    class Scope {
    public:
        [[nodiscard]] explicit Scope(ChangeTransaction& transaction);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    void add(std::shared_ptr<AssetCreationRequest> request) { requests_.push_back(std::move(request)); }

    // Writes every request's asset into FOLDER; on a failure, removes what it wrote and says why.
    [[nodiscard]] std::optional<LibraryError> commit(const std::filesystem::path& folder) const;

private:
    std::vector<std::shared_ptr<AssetCreationRequest>> requests_;
};

} // namespace photos

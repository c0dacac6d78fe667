/*
 * Makes creation requests and collects their resources. Both factories look up the calling
 * thread's current transaction before building anything, and the transaction and the caller then
 * share the request, so resources added after the factory returns still reach the commit.
 */
#include "platform/photos/AssetCreationRequest.h"

#include "platform/photos/ChangeTransaction.h"

#include <stdexcept>

namespace photos {

namespace {

ChangeTransaction& requireTransaction(const char* what) {
    auto transaction = ChangeTransaction::current();
    if (!transaction)
        throw std::logic_error(std::string(what) + " may only be made inside a photo-library change block");
    return *transaction;
}

} // namespace

std::shared_ptr<AssetCreationRequest> AssetCreationRequest::creationRequestForAsset(std::shared_ptr<ui::Image> image) {
    auto& transaction = requireTransaction("A creation request");
    auto request = std::make_shared<AssetCreationRequest>();
    request->resources_.push_back({AssetResourceType::photo, std::move(image), std::nullopt});
    transaction.add(request);
    return request;
}

std::shared_ptr<AssetCreationRequest> AssetCreationRequest::forAsset() {
    auto& transaction = requireTransaction("A creation request");
    auto request = std::make_shared<AssetCreationRequest>();
    transaction.add(request);
    return request;
}

// The image stays null, which sends the commit down its file branch; there TYPE only chooses the
// wording of a write error.
void AssetCreationRequest::addResource(AssetResourceType type, const foundation::URL& fileURL) {
    resources_.push_back({type, nullptr, fileURL});
}

} // namespace photos

#pragma once
// An offscreen surface of a tree node, made when resources load: it enters the device-loss
// registry of the document current then and leaves that registry again when it is replaced or
// goes, whichever document is current by then. Nodes are read before their document is, so
// the surface cannot be made with the node.
#include <memory>

#include "player/resources/zqi_doc_res_manager.h"

template <class Surface>
class DocumentSurface {
public:
    DocumentSurface() = default;
    DocumentSurface(const DocumentSurface&) = delete;
    DocumentSurface& operator=(const DocumentSurface&) = delete;
    ~DocumentSurface() { Leave(); }

    // A new surface in the current document's registry; the old one leaves its own.
    Surface& Make()
    {
        Leave();
        document_ = GetThreadDocResManager();
        surface_ = std::make_unique<Surface>();
        return *surface_;
    }

    Surface* operator->() const { return surface_.get(); }
    Surface* get() const { return surface_.get(); }
    explicit operator bool() const { return surface_ != nullptr; }

private:
    void Leave()
    {
        if (surface_ && document_) document_->SetLosable(surface_->Name(), nullptr);
        document_ = nullptr;
    }

    std::unique_ptr<Surface> surface_;
    ZQI_DocResManager* document_ = nullptr;
};

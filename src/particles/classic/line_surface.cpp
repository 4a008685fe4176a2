/*
 * Wraps one prerender surface made in the thread's current document. Release clears its entry in
 * that same document, so a later Create, which always releases first, replaces the surface. Until
 * Create runs, the accessors answer null or 0.
 */
#include "particles/classic/line_surface.h"

#include "player/render/prerender_surface.h"
#include "player/resources/zqi_doc_res_manager.h"

LineSurface::LineSurface() = default;

LineSurface::LineSurface(const LineSurface&) {}

LineSurface::~LineSurface() { Release(); }

void LineSurface::Release()
{
    // The entry is cleared in the document stored at Create, not in whichever document is current
    // now.
    if (surface_ && document_) document_->SetLosable(surface_->Name(), nullptr);
    surface_.reset();
    document_ = nullptr;
}

void LineSurface::Create(UINT width, UINT height)
{
    Release();
    document_ = GetThreadDocResManager();
    surface_ = std::make_unique<ZQI_PrerenderSurface>();
    surface_->width = width;
    surface_->height = height;
    surface_->OnResetDevice();
}

IDirect3DTexture9* LineSurface::Texture() const { return surface_ ? surface_->Texture() : nullptr; }

UINT LineSurface::Width() const { return surface_ ? surface_->width : 0; }

UINT LineSurface::Height() const { return surface_ ? surface_->height : 0; }

#pragma once

// Told that the venue's gallery was saved, so its own copy is stale.
class QXEnterpriseImgViewControllerDelegate {
public:
    virtual ~QXEnterpriseImgViewControllerDelegate() = default;
    virtual void shuaxinImg() = 0;
};

#define F(a,b) a##b
#if defined(F) && 1
float F(x,y)[2] = {1,2};
#endif
technique T { pass { ZEnable = F(1,2); } }

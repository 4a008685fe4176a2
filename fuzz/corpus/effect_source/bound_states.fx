// State values that name parameters follow the parameters' current values.
bool Blend = false;
int Op = 1;
float4 Base = {0.5, 0.25, 0, 1};
float4 Top = {0.25, 0.5, 0, 1};

float4 PSBase() : COLOR { return Base; }
float4 PSTop(uniform float4 tint = float4(1, 1, 1, 1)) : COLOR { return Top * tint; }

technique Bound
{
    pass { AlphaBlendEnable = FALSE; PixelShader = compile ps_2_0 PSBase(); }
    pass
    {
        AlphaBlendEnable = <Blend>;
        SrcBlend = One;
        DestBlend = One;
        BlendOp = (Op);
        PixelShader = compile ps_2_0 PSTop();
    }
}

technique DefaultArgument { pass { PixelShader = compile ps_2_0 PSTop(float4(0, 2, 0, 1)); } }
